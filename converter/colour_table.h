// The row colour tables: one console colour value per picture row for the playfield (the colour
// the row's set pixels have) and for the background (the colour of the rest), each the
// perceptually nearest console colour, the playfield's kept visible on the background.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "artwork/console_colour.h"
#include "artwork/rgba_picture.h"
#include "converter/playfield_encoder.h"

// The colour index that most of the row's pixels have among those that differ from background;
// on a tie the lowest index. Returns -1 when every pixel has the background colour.
int row_colour_index(const picture_row& row, int background);

// The same for the pixels x = 0 ... count - 1 of row y read through pixels.
int row_colour_index(pixel_reader pixels, int y, int count, int background);

// The console colour value (hue and luminance, bit 0 clear) perceptually nearest (CIEDE2000) to
// an 8-bit sRGB colour among the console's colours of colour_table (COLOUR_TABLE_NTSC or
// COLOUR_TABLE_PAL); a neutral colour maps to a grey of hue 0.
std::uint8_t console_colour_value(rgb_colour colour, int colour_table);

// The colour tables made row by row, top row first, as the rows are read.
// Playfield (values): the row's colour as the nearest console colour value. For indexed art the
// colour is that of the row's most frequent set colour index, looked up in palette (256 triples
// of 8-bit components, the file's exact colours); for art given by its source colours, the mean of the set
// pixels' colours in linear light.
// Background (background_values): made alike from the row's background pixels: the background
// index's colour, or the mean of the background pixels' source colours.
// A row without set (background) pixels repeats the value of the row above, 0 for the rows
// before the first one. A row's playfield value that comes out as its background's console
// colour, or too near it to tell apart (visible_foreground_entry), moves to the nearest console
// colour clearly apart from it in lightness; the background is black ($00) where no background
// table is made.
class colour_table_rows {
public:
    // palette must outlive the object; rows is the number of rows expected (room is made once).
    // background_table: whether background values are kept and the playfield values measured
    // against them rather than black.
    colour_table_rows(const std::uint8_t* palette, int colour_table, int background, int rows,
                      bool background_table = false);

    // Adds the next row of indexed art: set pixels are those whose index differs from background.
    void add_row(const picture_row& row);

    // Adds the next row of art with source colours: pixel x (x < row.count) is set when its index
    // differs from background, and colours[x] is the colour it stands for (colours holds at
    // least row.count pixels; fewer count as a row of that many pixels).
    void add_row(const picture_row& row, std::span<const rgba_pixel> colours);

    // The next row starts a frame of its own: as at the top, a row without set (background)
    // pixels takes 0, not the value of the frame above.
    void start_frame()
    {
        background_entry_ = 0;
        value_ = 0;
    }

    // The playfield values of the rows added so far.
    const std::vector<std::uint8_t>& values() const { return values_; }

    // The background values of the rows added so far (empty without background table).
    const std::vector<std::uint8_t>& background_values() const { return background_values_; }

private:
    int nearest_entry_of_index(int index);
    rgb_colour colour_of_index(int index) const;
    // Adds one row's values from its entries (-1: the row has no such pixels).
    void add_entries(int foreground_entry, rgb_colour foreground_colour, int background_entry);

    console_lab_palette console_;
    const std::uint8_t* palette_;
    int background_;
    bool background_table_;
    // The nearest console entry of each palette index, found when first asked (-1: not yet).
    std::array<std::int16_t, 256> index_entries_;
    // The background entry of the last row with background pixels (0, black, before the first).
    int background_entry_ = 0;
    std::uint8_t value_ = 0;
    std::vector<std::uint8_t> values_;
    std::vector<std::uint8_t> background_values_;
};

// The values of rows 0 ... rows - 1 read through pixels (count pixels each), as colour_table_rows
// makes them without background table.
std::vector<std::uint8_t> colour_table_values(pixel_reader pixels, int rows, int count,
                                              int background, const std::uint8_t* palette,
                                              int colour_table);
