// Test glyphs drawn as rows of digits: {"102", "330"} is a 3 x 2 glyph whose pixels are the digits.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tool/screen/font.h"

// Gives font the glyph code, width x height pixels from rows of digits.
inline void set_glyph(tool_font& font, unsigned char code, std::vector<const char*> rows)
{
    glyph& g = font.glyphs[code];
    std::free(g.pixels);
    g.width = static_cast<std::uint16_t>(std::strlen(rows[0]));
    g.height = static_cast<std::uint16_t>(rows.size());
    g.pixels = static_cast<std::uint8_t*>(std::malloc(g.width * g.height));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < g.width; ++c)
            g.pixels[r * g.width + c] = static_cast<std::uint8_t>(rows[r][c] - '0');
}
