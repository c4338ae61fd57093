// The row colour tables: each row's colour, rows without set pixels, the match against the
// console's colours, the background table, the mean of source colours and the visibility mend.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "converter/colour_table.h"
#include "artwork/console_palettes.h"
#include "converter/options.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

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
    const console_rgb_palette& ntsc = console_colours(console_of_table(COLOUR_TABLE_NTSC));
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
        const auto& rgb = console_colours(console_of_table(c.table))[c.value >> 1];
        EXPECT_EQ(console_colour_value({rgb[0], rgb[1], rgb[2]}, c.table), c.expected)
            << "table " << c.table << " value " << int(c.value);
    }
}

// Colours that are not console colours go to the one that looks nearest (CIEDE2000; the
// values as scikit-image picks them, tests/fixtures/artwork/colour_picks.txt), neutral ones to
// a grey: the toolkit's palette search gave $3a (salmon) for red, $50 (magenta) for grey 64 and
// $60 (violet) for slate grey.
TEST(colour_table, colours_go_to_the_console_colour_that_looks_nearest)
{
    const struct {
        rgb_colour colour;
        int table;
        std::uint8_t expected;
    } cases[] = {
        {{255, 0, 0}, COLOUR_TABLE_NTSC, 0x36},     {{0, 255, 0}, COLOUR_TABLE_NTSC, 0xda},
        {{0, 0, 255}, COLOUR_TABLE_NTSC, 0x74},     {{64, 64, 64}, COLOUR_TABLE_NTSC, 0x04},
        {{192, 192, 192}, COLOUR_TABLE_NTSC, 0x0a}, {{255, 0, 0}, COLOUR_TABLE_PAL, 0x68},
        {{211, 211, 211}, COLOUR_TABLE_PAL, 0x0c},  {{32, 32, 32}, COLOUR_TABLE_PAL, 0x02},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console_colour_value(c.colour, c.table), c.expected)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << " table " << c.table;
    // Slate grey is a blue-grey, not a violet: its hue stays near blue.
    const std::uint8_t slate = console_colour_value({112, 128, 144}, COLOUR_TABLE_NTSC);
    EXPECT_NE(slate >> 4, 0x6) << int(slate);
}

// An 8 x 1 picture for the tables: pixel x has colour index row[x].
picture_row row_of(std::initializer_list<int> indices)
{
    picture_row row;
    for (int index : indices)
        row.pixels[static_cast<std::size_t>(row.count++)] = static_cast<std::uint8_t>(index);
    return row;
}

// Palette of the mend and background tests: 0 black, 1 NTSC $44, 2 white, 3 NTSC $02.
std::vector<std::uint8_t> table_palette()
{
    std::vector<std::uint8_t> palette(768, 0);
    const console_rgb_palette& ntsc = console_colours(console_of_table(COLOUR_TABLE_NTSC));
    for (int k = 0; k < 3; ++k) {
        palette[3 + k] = ntsc[0x44 >> 1][k];
        palette[6 + k] = 255;
        palette[9 + k] = ntsc[0x02 >> 1][k];
    }
    return palette;
}

// The background table holds the background index's colour in rows that have background
// pixels and repeats the row above in the others; a row colour that is its background's colour
// moves to the nearest colour 20 or more apart in lightness (black to $04, white to $0a);
// without a background table the background is black.
TEST(colour_table, background_table_and_the_mend_of_rows_that_would_vanish)
{
    const std::vector<std::uint8_t> palette = table_palette();
    {
        colour_table_rows table(palette.data(), COLOUR_TABLE_NTSC, 2, 5, true);
        table.add_row(row_of({0, 0, 0, 2}));  // black on white
        table.add_row(row_of({1, 1, 1, 1}));  // no background pixels: white above
        table.add_row(row_of({2, 2, 2, 2}));  // nothing set: the colour above
        table.add_row(row_of({2, 2, 2, 2, 2, 2, 2, 2}));
        table.add_row(row_of({3, 2}));        // $02 on white
        EXPECT_EQ(table.values(), (std::vector<std::uint8_t>{0x00, 0x44, 0x44, 0x44, 0x02}));
        EXPECT_EQ(table.background_values(), (std::vector<std::uint8_t>{0x0e, 0x0e, 0x0e, 0x0e, 0x0e}));
    }
    {
        colour_table_rows table(palette.data(), COLOUR_TABLE_NTSC, 0, 4, true);
        table.add_row(row_of({1, 1}));        // no background pixels yet: black
        table.add_row(row_of({0, 2, 2}));     // white on black
        table.add_row(row_of({0, 0, 0, 3}));  // $02 on black: 11 apart in CIEDE2000, kept
        EXPECT_EQ(table.values(), (std::vector<std::uint8_t>{0x44, 0x0e, 0x02}));
        EXPECT_EQ(table.background_values(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00}));
    }
    {
        // Black on black, and white on white (background 0 given white by the palette).
        colour_table_rows on_black(palette.data(), COLOUR_TABLE_NTSC, 2, 1);
        on_black.add_row(row_of({0, 2}));
        EXPECT_EQ(on_black.values(), (std::vector<std::uint8_t>{0x04}));
        EXPECT_TRUE(on_black.background_values().empty());
        std::vector<std::uint8_t> white_first = palette;
        std::fill(white_first.begin(), white_first.begin() + 3, 255);
        colour_table_rows on_white(white_first.data(), COLOUR_TABLE_NTSC, 0, 1, true);
        on_white.add_row(row_of({2, 0}));
        EXPECT_EQ(on_white.values(), (std::vector<std::uint8_t>{0x0a}));
        EXPECT_EQ(on_white.background_values(), (std::vector<std::uint8_t>{0x0e}));
    }
}

// Art with source colours: each side's mean in linear light, weighted by alpha. Black and white
// in equal parts are (188, 188, 188), NTSC $0a; averaged as sRGB values they would be 128.
TEST(colour_table, source_colours_are_averaged_in_linear_light)
{
    const std::vector<std::uint8_t> palette(768, 0);
    const rgba_pixel black{0, 0, 0, 255};
    const rgba_pixel white{255, 255, 255, 255};
    const rgba_pixel red{255, 0, 0, 255};
    const rgba_pixel blue{0, 0, 255, 255};
    const rgba_pixel clear{0, 255, 0, 0};
    colour_table_rows table(palette.data(), COLOUR_TABLE_NTSC, 0, 4, true);
    const std::vector<rgba_pixel> first = {black, white, red, red, white, black};
    table.add_row(row_of({1, 1, 0, 0, 1, 1}), first);
    // Transparent pixels weigh nothing: a background of them alone repeats the row above.
    const std::vector<rgba_pixel> second = {white, clear, white, clear};
    table.add_row(row_of({1, 0, 1, 0}), second);
    // Only the pixels of the row read count, however many colours are given.
    const std::vector<rgba_pixel> third = {blue, blue, white};
    table.add_row(row_of({1, 1}), third);
    EXPECT_EQ(table.values(), (std::vector<std::uint8_t>{0x0a, 0x0e, 0x74}));
    EXPECT_EQ(table.background_values(), (std::vector<std::uint8_t>{0x36, 0x36, 0x36}));
}

// Known entries of MAME's tables, as its snapshots show them.
TEST(console_palettes, known_entries)
{
    using rgb = std::array<std::uint8_t, 3>;
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_NTSC))[0], (rgb{0, 0, 0}));
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_NTSC))[0x0e >> 1], (rgb{255, 255, 255}));
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_NTSC))[0x44 >> 1], (rgb{147, 48, 81}));
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_NTSC))[0xfe >> 1], (rgb{255, 255, 158}));
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_PAL))[0x02 >> 1], (rgb{25, 25, 25}));
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_PAL))[0x46 >> 1], (rgb{136, 86, 20}));
    EXPECT_EQ(console_colours(console_of_table(COLOUR_TABLE_PAL))[0xd8 >> 1], (rgb{114, 114, 255}));
}

}  // namespace
