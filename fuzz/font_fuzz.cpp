// Loading arbitrary font files, twice into the same font (the second load replaces blocks).
#include <cstring>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz_support::write_input("in.fnt", data, size);
    fuzz_support::reset_modules();

    tool_font font;
    for (int pass = 0; pass < 2; ++pass) {
        static_cast<void>(font_load(path.c_str(), &font));
        // Every glyph that claims pixels holds width x height of them.
        unsigned sum = 0;
        for (const glyph& g : font.glyphs)
            if (g.pixels != nullptr)
                for (std::size_t i = 0; i < std::size_t{g.width} * g.height; ++i)
                    sum += g.pixels[i];
        static_cast<void>(sum);
    }
    font_free(&font);

    fuzz_support::reset_modules();
    return 0;
}
