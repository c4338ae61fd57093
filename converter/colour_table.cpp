// The colour table: each row's most frequent colour matched against the console's colours.
#include "converter/colour_table.h"

#include "converter/console_palettes.h"
#include "tool/screen/color_distance.h"

namespace {

// The console's colours as the toolkit's palettes hold colours: 256 entries of 6-bit
// components, the 128 console colours in entries 0 ... 127 and the rest unused.
std::array<std::uint8_t, 256 * 3> console_search_palette(int colour_table)
{
    std::array<std::uint8_t, 256 * 3> palette{};
    const console_palette& colours = console_colours(colour_table);
    for (int i = 0; i < console_colour_count; ++i)
        for (int k = 0; k < 3; ++k)
            palette[static_cast<std::size_t>(i * 3 + k)] =
                static_cast<std::uint8_t>(colours[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] >> 2);
    return palette;
}

// Tolerance of the flatness tests, as for the toolkit's other nearest-colour lookups.
constexpr int search_tolerance = 1;

std::uint8_t nearest_value(int r, int g, int b, const std::array<std::uint8_t, 256 * 3>& palette)
{
    const int index = nearest_palette_index(r, g, b, palette.data(), 0, console_colour_count - 1,
                                            search_tolerance);
    return static_cast<std::uint8_t>(index << 1);
}

}  // namespace

int row_colour_index(const picture_row& row, int background)
{
    int counts[256] = {};
    for (int x = 0; x < row.count; ++x) {
        const int colour = row.pixels[static_cast<std::size_t>(x)];
        if (colour != background)
            ++counts[colour];
    }
    int best = -1;
    for (int colour = 0; colour < 256; ++colour)
        if (counts[colour] > 0 && (best < 0 || counts[colour] > counts[best]))
            best = colour;
    return best;
}

int row_colour_index(pixel_reader pixels, int y, int count, int background)
{
    return row_colour_index(read_picture_row(pixels, y, count), background);
}

std::uint8_t console_colour_value(int r, int g, int b, int colour_table)
{
    return nearest_value(r, g, b, console_search_palette(colour_table));
}

colour_table_rows::colour_table_rows(const std::uint8_t* palette, int colour_table, int background, int rows)
    : console_(console_search_palette(colour_table)), palette_(palette), background_(background)
{
    values_.reserve(rows > 0 ? static_cast<std::size_t>(rows) : 0);
}

void colour_table_rows::add_row(const picture_row& row)
{
    const int colour = row_colour_index(row, background_);
    if (colour >= 0)
        value_ = nearest_value(palette_[colour * 3], palette_[colour * 3 + 1], palette_[colour * 3 + 2], console_);
    values_.push_back(value_);
}

std::vector<std::uint8_t> colour_table_values(pixel_reader pixels, int rows, int count,
                                              int background, const std::uint8_t* palette,
                                              int colour_table)
{
    colour_table_rows table(palette, colour_table, background, rows);
    for (int y = 0; y < rows; ++y)
        table.add_row(read_picture_row(pixels, y, count));
    return table.values();
}
