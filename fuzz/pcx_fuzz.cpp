// The PCX reader on arbitrary files: opening, the row loop of either kind, loading onto a
// 640 x 480 screen, the header printout and both palette readers.
//
// Input: one byte of options (bit 0 sets the palette on open, bits 1-7 pick the colour base
// of 16-colour pictures), then the file.
//
// Any header can claim 65536 rows of 2045 pixels. So that a run stays short, the rows are
// checked until two rows past the end of the data (each further row is the same row of zeros)
// and within a work budget, and only pictures within the budget are loaded onto the screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/pcx_reference.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Work one input may cost in row checks (pcx_reference::row_work per row): a few hundred rows
// of the widest pictures, thousands of narrow ones.
constexpr long long work_budget = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // pcx_info prints the header on every run.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    const std::string path = fuzz_support::write_input("in.pcx", data + 1, size - 1);

    fuzz_support::reset_modules();
    tool_state.pcx_set_palette = options & 1;
    tool_state.pcx_color_base = static_cast<std::int16_t>((options >> 1) * 3);

    // The row loop as every caller runs it, and two rows beyond the end of the data; every
    // row must match the plain decoder.
    bool small_picture = false;
    if (pcx_open(path.c_str()) == 0) {
        const int height = tool_state.row_length > 0 ? pcx_height(pcx_header) : 0;
        small_picture = pcx_reference::picture_work(pcx_header) <= work_budget;
        pcx_reference::decoder reference(data + 1, size - 1);
        pcx_reference::compare_rows_bounded(reference, height + 2, work_budget);
        pcx_fill();
        pcx_close();
    }
    pcx_info();

    std::uint8_t palette[768];
    static_cast<void>(pcx_get_palette(palette, path.c_str()));
    static_cast<void>(pcx_load_palette(path.c_str()));

    // Without a graphics mode the file is not touched; with one, every row is drawn.
    static_cast<void>(pcx_load(path.c_str(), 0, 0));
    if (small_picture && vesa_check() == 0 && vesa_set(0) == 0)
        static_cast<void>(pcx_load(path.c_str(), (options >> 2) * 9, (options & 3) * 150));

    fuzz_support::reset_modules();
    return 0;
}
