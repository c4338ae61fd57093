// The row decoders alone, many runs a second: the input's header is bent into a supported
// kind with at most 64 rows, and every row is checked against the plain decoder. Inputs
// longer than a block (5000 bytes) reach runs that straddle two blocks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/pcx_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 128)
        return 0;
    std::vector<std::uint8_t> file(data, data + size);
    const bool planar = (file[3] & 1) != 0;
    file[3] = planar ? 1 : 8;  // bits per pixel
    file[65] = planar ? 4 : 1;  // planes
    file[4] = 0;  // x_min
    file[5] = 0;
    file[9] &= 0x07;  // x_max below 2048
    file[6] = 0;  // y_min
    file[7] = 0;
    file[10] &= 0x3F;  // y_max below 64
    file[11] = 0;
    const std::string path = fuzz_support::write_input("rows.pcx", file.data(), file.size());

    fuzz_support::reset_modules();
    tool_state.pcx_color_base = file[127];
    if (pcx_open(path.c_str()) == 0) {
        const int height = tool_state.row_length > 0 ? pcx_height(pcx_header) : 0;
        pcx_reference::decoder reference(file.data(), file.size());
        pcx_reference::compare_rows(reference, height);
        pcx_close();
    }
    fuzz_support::reset_modules();
    return 0;
}
