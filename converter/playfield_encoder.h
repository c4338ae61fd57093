// Playfield encoding: one picture row into the bytes of PF0, PF1 and PF2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/playfield_blocks.h"

// Where the encoder reads pixels: the colour index at (x, y) in the low 8 bits of the answer,
// called like the screen driver's get_pixel entry (which the conversion run passes).
using pixel_reader = int (*)(std::uint16_t x, std::uint16_t y);

// Bytes per row in the playfield buffer: 6 for a 40-pixel picture in mode 2 or 3, else 3.
int playfield_stride(int width, int playfield_mode);

// Characters of the longest row comment: ";", 48 digits of a six-byte row, "\n".
inline constexpr std::size_t max_row_comment = 50;

// A row comment: ";", eight binary digits per byte of the row, "\n"; no terminating zero.
struct row_comment {
    char text[max_row_comment] = {};
    std::size_t length = 0;

    std::string_view view() const { return {text, length}; }
};

// Encodes row y, read through pixels in increasing x (layout.pixels calls, 20 or 40), into
// playfield[index ...] and advances index by layout.stride. A pixel is on when
// (pixels(x, y) & 255) != background. layout is playfield_layout_for the picture's stride and
// playfield mode, made once per picture; a colour table block in it is passed over. Returns the
// row comment.
row_comment encode_playfield_row(pixel_reader pixels, int y, const playfield_layout& layout,
                                 int background, std::uint8_t* playfield, std::size_t& index);
