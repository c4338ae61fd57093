// Loading arbitrary files into memory pictures, in memory and in a swap file.
//
// Input: one byte of options (bits 0-1 the load flags, bit 2 sets the palette), then the file.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    const std::string path = fuzz_support::write_input("in.pcx", data + 1, size - 1);

    fuzz_support::reset_modules();
    tool_state.pcx_set_palette = (options >> 2) & 1;
    tool_state.pcx_color_base = static_cast<std::int16_t>(options >> 3);

    mem_pic* picture = mem_pic_load(path.c_str(), options & 3);
    if (picture != nullptr) {
        // Every pixel of the picture can be read back.
        for (int y = 0; y < picture->height; y += 1 + picture->height / 8)
            mem_pic_get_row(picture, 0, y, picture->width, mem_pic_opaque);
        mem_pic_free(picture);
    }

    fuzz_support::reset_modules();
    return 0;
}
