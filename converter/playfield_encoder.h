// Playfield encoding: one picture row on the screen into the bytes of PF0, PF1 and PF2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes per row in the playfield buffer: 6 for a 40-pixel picture in mode 2 or 3, else 3.
int playfield_stride(int width, int playfield_mode);

// Encodes screen row y, read through screen_driver.get_pixel, into playfield[index ...] and
// advances index by the stride. A pixel is on when (get_pixel(x, y) & 255) != background.
// Returns the row comment: ";", eight binary digits per byte of the row, "\n".
std::string encode_playfield_row(int y, int width, int playfield_mode, int background,
                                 std::uint8_t* playfield, std::size_t& index);
