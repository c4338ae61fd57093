// Playfield encoding: one picture row into the bytes of PF0, PF1 and PF2.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/playfield_blocks.h"

// Where the encoder reads pixels: the colour index at (x, y) in the low 8 bits of the answer,
// called like the screen driver's get_pixel entry (which the conversion run passes).
using pixel_reader = int (*)(std::uint16_t x, std::uint16_t y);

// Pixels of the widest row read: a 40-pixel picture in mode 2 or 3.
inline constexpr int max_row_pixels = 40;

// One picture row as read: the colour indices (the low 8 bits of the reader's answers) of
// x = 0 ... count - 1.
struct picture_row {
    std::array<std::uint8_t, max_row_pixels> pixels{};
    int count = 0;
};

// Reads x = 0 ... count - 1 of row y (count at most max_row_pixels, more are not read), one call
// each in increasing x.
picture_row read_picture_row(pixel_reader pixels, int y, int count);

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

// Encodes a row read with layout.pixels pixels (20 or 40) into playfield[index ...] and advances
// index by layout.stride. Pixel x is on when row.pixels[x] != background, so a background outside
// 0 ... 255 sets every pixel. layout is the run's block table; blocks without pixels (the colour
// table) are passed over. Returns the row comment.
row_comment encode_playfield_row(const picture_row& row, const playfield_layout& layout, int background,
                                 std::uint8_t* playfield, std::size_t& index);

// The same for row y read through pixels (layout.pixels calls in increasing x).
row_comment encode_playfield_row(pixel_reader pixels, int y, const playfield_layout& layout,
                                 int background, std::uint8_t* playfield, std::size_t& index);
