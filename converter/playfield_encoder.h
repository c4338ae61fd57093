// Playfield encoding: one picture row into the bytes of PF0, PF1 and PF2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the encoder reads pixels: the colour index at (x, y) in the low 8 bits of the answer,
// called like the screen driver's get_pixel entry (which the conversion run passes).
using pixel_reader = int (*)(std::uint16_t x, std::uint16_t y);

// Bytes per row in the playfield buffer: 6 for a 40-pixel picture in mode 2 or 3, else 3.
int playfield_stride(int width, int playfield_mode);

// Encodes row y, read through pixels in increasing x (20 or 40 calls), into playfield[index ...]
// and advances index by the stride. A pixel is on when (pixels(x, y) & 255) != background.
// Returns the row comment: ";", eight binary digits per byte of the row, "\n".
std::string encode_playfield_row(pixel_reader pixels, int y, int width, int playfield_mode,
                                 int background, std::uint8_t* playfield, std::size_t& index);
