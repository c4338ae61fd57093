// The colour table: each row's colour, rows without set pixels, and the match against the
// console's colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "converter/colour_table.h"
#include "converter/console_palettes.h"
#include "converter/options.h"

namespace {

// A stand-in picture of 40 x 6 colour indices.
int picture[6][40];

int read_picture(std::uint16_t x, std::uint16_t y)
{
    return picture[y][x];
}

void clear_picture()
{
    for (auto& row : picture)
        for (int& pixel : row)
            pixel = 0;
}

void paint(int y, int from, int to, int colour)
{
    for (int x = from; x <= to; ++x)
        picture[y][x] = colour;
}

TEST(row_colour, most_frequent_colour_other_than_the_background)
{
    clear_picture();
    EXPECT_EQ(row_colour_index(read_picture, 0, 40, 0), -1) << "nothing set";
    paint(0, 0, 2, 9);
    paint(0, 5, 8, 4);
    EXPECT_EQ(row_colour_index(read_picture, 0, 40, 0), 4);
    paint(0, 9, 9, 9);
    EXPECT_EQ(row_colour_index(read_picture, 0, 40, 0), 4) << "a tie of 4 goes to the lower index";
    // The background counts for nothing, whichever index it is; only the low byte is compared.
    EXPECT_EQ(row_colour_index(read_picture, 0, 40, 4), 0) << "31 pixels of colour 0";
    picture[0][39] = 256 + 9;
    EXPECT_EQ(row_colour_index(read_picture, 0, 40, 0), 9);
    // With a background outside 0 ... 255 every pixel counts.
    EXPECT_EQ(row_colour_index(read_picture, 0, 40, 256), 0);
    // Only the pixels read count: 20 of a 40-pixel row in mode 1.
    clear_picture();
    paint(1, 0, 1, 3);
    paint(1, 20, 39, 7);
    EXPECT_EQ(row_colour_index(read_picture, 1, 20, 0), 3);
    EXPECT_EQ(row_colour_index(read_picture, 1, 40, 0), 7);
}

TEST(colour_table, rows_without_set_pixels_repeat_the_row_above)
{
    clear_picture();
    std::vector<std::uint8_t> palette(768, 0);
    // Colour 1: NTSC $44, colour 2: NTSC $86.
    const console_palette& ntsc = console_colours(COLOUR_TABLE_NTSC);
    for (int k = 0; k < 3; ++k) {
        palette[3 + k] = ntsc[0x44 >> 1][k];
        palette[6 + k] = ntsc[0x86 >> 1][k];
    }
    paint(2, 3, 3, 1);
    paint(4, 0, 19, 2);
    const std::vector<std::uint8_t> values =
        colour_table_values(read_picture, 6, 20, 0, palette.data(), COLOUR_TABLE_NTSC);
    EXPECT_EQ(values, (std::vector<std::uint8_t>{0x00, 0x00, 0x44, 0x44, 0x86, 0x86}));
    EXPECT_TRUE(colour_table_values(read_picture, 0, 20, 0, palette.data(), COLOUR_TABLE_NTSC).empty());
}

// A colour that is exactly a console colour gives that colour's value; the PAL greys that repeat
// in four hues give the first of them.
TEST(colour_table, console_colours_map_to_their_own_values)
{
    const struct {
        int table;
        std::uint8_t value;
        std::uint8_t expected;
    } cases[] = {
        {COLOUR_TABLE_NTSC, 0x44, 0x44}, {COLOUR_TABLE_NTSC, 0x86, 0x86}, {COLOUR_TABLE_NTSC, 0xc8, 0xc8},
        {COLOUR_TABLE_NTSC, 0x0e, 0x0e}, {COLOUR_TABLE_NTSC, 0x00, 0x00},
        {COLOUR_TABLE_PAL, 0x46, 0x46},  {COLOUR_TABLE_PAL, 0xb8, 0xb8},  {COLOUR_TABLE_PAL, 0x5a, 0x5a},
        {COLOUR_TABLE_PAL, 0xfe, 0x0e},  {COLOUR_TABLE_PAL, 0xe6, 0x06},
    };
    for (const auto& c : cases) {
        const auto& rgb = console_colours(c.table)[c.value >> 1];
        EXPECT_EQ(console_colour_value({rgb[0], rgb[1], rgb[2]}, c.table), c.expected)
            << "table " << c.table << " value " << int(c.value);
    }
}

// Known entries of MAME's tables, as its snapshots show them.
TEST(console_palettes, known_entries)
{
    using rgb = std::array<std::uint8_t, 3>;
    EXPECT_EQ(console_colours(COLOUR_TABLE_NTSC)[0], (rgb{0, 0, 0}));
    EXPECT_EQ(console_colours(COLOUR_TABLE_NTSC)[0x0e >> 1], (rgb{255, 255, 255}));
    EXPECT_EQ(console_colours(COLOUR_TABLE_NTSC)[0x44 >> 1], (rgb{147, 48, 81}));
    EXPECT_EQ(console_colours(COLOUR_TABLE_NTSC)[0xfe >> 1], (rgb{255, 255, 158}));
    EXPECT_EQ(console_colours(COLOUR_TABLE_PAL)[0x02 >> 1], (rgb{25, 25, 25}));
    EXPECT_EQ(console_colours(COLOUR_TABLE_PAL)[0x46 >> 1], (rgb{136, 86, 20}));
    EXPECT_EQ(console_colours(COLOUR_TABLE_PAL)[0xd8 >> 1], (rgb{114, 114, 255}));
}

}  // namespace
