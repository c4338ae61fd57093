// The colour table: one console colour value per picture row, the nearest one to the colour
// the row's set pixels have most often.
#pragma once

#include <cstdint>
#include <vector>

#include "converter/playfield_encoder.h"

// The colour index that most of the pixels x = 0 ... count - 1 of row y have among those that
// differ from background ((pixels(x, y) & 255) != background); on a tie the lowest index.
// Returns -1 when every pixel has the background colour.
int row_colour_index(pixel_reader pixels, int y, int count, int background);

// The console colour value (hue and luminance, bit 0 clear) nearest to a colour of 6-bit
// components, found with nearest_palette_index over the console's colours of colour_table
// (COLOUR_TABLE_NTSC or COLOUR_TABLE_PAL), scaled to 6 bits.
std::uint8_t console_colour_value(int r, int g, int b, int colour_table);

// The values of rows 0 ... rows - 1, top row first: each row's colour (its colour index looked
// up in palette, 256 triples of 6-bit components) as a console colour value; a row without set
// pixels repeats the value of the row above, 0 for the rows before the first set pixel.
std::vector<std::uint8_t> colour_table_values(pixel_reader pixels, int rows, int count,
                                              int background, const std::uint8_t* palette,
                                              int colour_table);
