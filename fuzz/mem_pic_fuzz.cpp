// Loading arbitrary files into memory pictures, in memory and in a swap file.
//
// Input: one byte of options (bits 0-1 the load flags, bit 2 sets the palette), then the file.
//
// Any header can claim 65536 rows of 2045 pixels, and a line_bytes of 0 or below the width
// lets a short file hold them. Files too short for their rows are refused by the loader at
// once and always run; other pictures only run while checking them stays within a work
// budget.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/pcx_reference.h"

namespace {

// Work one input may cost (pcx_reference::row_work per row of the picture).
constexpr long long work_budget = 1 << 18;

// Whether the loader refuses the file at once (no picture the reader takes, no pixels, too
// short for its rows) or its picture is cheap to check.
bool within_budget(const std::uint8_t* file, std::size_t size)
{
    if (size < 128)
        return true;
    const pcx_header_record header = pcx_header_from_bytes(file);
    const int width = pcx_width(header);
    if (pcx_classify(header) == pcx_kind_unsupported || width <= 0 || width > pcx_max_width ||
        pcx_height(header) <= 0 || pcx_reference::picture_work(header) <= work_budget)
        return true;
    return size - 128 < pcx_min_data_bytes(header, pcx_height(header));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    if (!within_budget(data + 1, size - 1))
        return 0;
    const std::string path = fuzz_support::write_input("in.pcx", data + 1, size - 1);

    fuzz_support::reset_modules();
    tool_state.pcx_set_palette = (options >> 2) & 1;
    tool_state.pcx_color_base = static_cast<std::int16_t>(options >> 3);

    mem_pic* picture = mem_pic_load(path.c_str(), options & 3);
    if (picture != nullptr) {
        // The pixels are the rows of the plain decoder.
        const std::size_t row = static_cast<std::size_t>(picture->width);
        std::vector<std::uint8_t> held(row * static_cast<std::size_t>(picture->height));
        if (picture->kind == SPEICHER) {
            std::memcpy(held.data(), picture->data, held.size());
        } else {
            std::FILE* swap = std::fopen(static_cast<const char*>(picture->data), "rb");
            if (swap == nullptr || std::fread(held.data(), 1, held.size(), swap) != held.size())
                std::abort();
            std::fclose(swap);
        }
        pcx_reference::decoder reference(data + 1, size - 1);
        const bool planar = tool_state.pcx_kind == pcx_kind_planar;
        const auto color_base = static_cast<std::uint8_t>(tool_state.pcx_color_base);
        for (int y = 0; y < picture->height; ++y) {
            const auto expected = reference.next_row(planar, pcx_header.line_bytes, picture->width, color_base);
            if (std::memcmp(expected.data(), held.data() + row * static_cast<std::size_t>(y), row) != 0) {
                std::fprintf(stderr, "picture row %d differs from the plain decoder\n", y);
                std::abort();
            }
        }
        // Every pixel of the picture can be read back.
        for (int y = 0; y < picture->height; y += 1 + picture->height / 8)
            mem_pic_get_row(picture, 0, y, picture->width, mem_pic_opaque);
        mem_pic_free(picture);
    }

    fuzz_support::reset_modules();
    return 0;
}
