// The colour table: one console colour value per picture row, the nearest one to the colour
// the row's set pixels have most often.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "converter/playfield_encoder.h"

// The colour index that most of the row's pixels have among those that differ from background;
// on a tie the lowest index. Returns -1 when every pixel has the background colour.
int row_colour_index(const picture_row& row, int background);

// The same for the pixels x = 0 ... count - 1 of row y read through pixels.
int row_colour_index(pixel_reader pixels, int y, int count, int background);

// The console colour value (hue and luminance, bit 0 clear) nearest to a colour of 6-bit
// components, found with nearest_palette_index over the console's colours of colour_table
// (COLOUR_TABLE_NTSC or COLOUR_TABLE_PAL), scaled to 6 bits.
std::uint8_t console_colour_value(int r, int g, int b, int colour_table);

// The colour table made row by row, top row first, as the rows are read: each row's colour (its
// colour index looked up in palette, 256 triples of 6-bit components) as a console colour value;
// a row without set pixels repeats the value of the row above, 0 for the rows before the first
// set pixel.
class colour_table_rows {
public:
    // palette must outlive the object; rows is the number of rows expected (room is made once).
    colour_table_rows(const std::uint8_t* palette, int colour_table, int background, int rows);

    // Adds the value of the next row.
    void add_row(const picture_row& row);

    // The values of the rows added so far.
    const std::vector<std::uint8_t>& values() const { return values_; }

private:
    std::array<std::uint8_t, 256 * 3> console_;
    const std::uint8_t* palette_;
    int background_;
    std::uint8_t value_ = 0;
    std::vector<std::uint8_t> values_;
};

// The values of rows 0 ... rows - 1 read through pixels (count pixels each), as colour_table_rows
// makes them.
std::vector<std::uint8_t> colour_table_values(pixel_reader pixels, int rows, int count,
                                              int background, const std::uint8_t* palette,
                                              int colour_table);
