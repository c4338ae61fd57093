// Window-system colours and the nearest colour of the current palette.
#include <cstdint>
#include <cstring>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/gui_colors.h"
#include "tool/screen/screen_driver.h"

namespace {

class gui_colors_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        // A brownish filler far from every window colour.
        for (int i = 0; i < 256; ++i)
            put(i, 32, 16, 8);
    }
    void put(int i, int r, int g, int b)
    {
        rgb[3 * i] = static_cast<std::uint8_t>(r);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(g);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(b);
    }
    void load() { set_palette_range(0, 256, rgb); }

    std::uint8_t rgb[768] = {};
};

struct slot_colour {
    int slot;
    int r, g, b;
};

constexpr slot_colour slot_colours[] = {
    {gui_yellow, 63, 63, 0},   {gui_magenta, 63, 0, 63},  {gui_blue, 0, 0, 63},
    {gui_grey45, 45, 45, 45},  {gui_grey30, 30, 30, 30},  {gui_green, 0, 63, 0},
    {gui_red, 63, 0, 0},       {gui_grey25, 25, 25, 25},  {gui_grey20, 20, 20, 20},
    {gui_white, 63, 63, 63},   {gui_grey50, 50, 50, 50},  {gui_grey40, 40, 40, 40},
    {gui_black, 0, 0, 0},
};

TEST_F(gui_colors_test, every_slot_finds_its_colour_and_the_shades_follow)
{
    // Slot s's colour at index 201 - 13 s, a second white and black further up.
    for (const slot_colour& c : slot_colours)
        put(201 - 13 * c.slot, c.r, c.g, c.b);
    put(250, 63, 63, 63);
    put(251, 0, 0, 0);
    load();
    std::memset(pcx_palette, 0xEE, sizeof pcx_palette);

    setup_gui_colors();
    for (const slot_colour& c : slot_colours)
        EXPECT_EQ(gui_colors[c.slot], 201 - 13 * c.slot) << "slot " << c.slot;
    EXPECT_EQ(std::memcmp(pcx_palette, palette_store, sizeof pcx_palette), 0);

    EXPECT_EQ(window_shades.lightest, gui_colors[gui_grey50]);
    EXPECT_EQ(window_shades.light, gui_colors[gui_grey45]);
    EXPECT_EQ(window_shades.medium, gui_colors[gui_grey40]);
    EXPECT_EQ(window_shades.dark, gui_colors[gui_grey30]);
    EXPECT_EQ(window_shades.darker, gui_colors[gui_grey25]);
    EXPECT_EQ(window_shades.darkest, gui_colors[gui_grey20]);

    // Later palette changes leave the picked colours alone.
    put(201 - 13 * gui_red, 0, 0, 0);
    load();
    EXPECT_EQ(gui_colors[gui_red], 201 - 13 * gui_red);
}

TEST_F(gui_colors_test, cursor_is_outlined_in_the_black_slot_and_filled_in_the_white_one)
{
    put(7, 0, 0, 0);
    put(200, 63, 63, 63);
    load();
    setup_gui_colors();
    ASSERT_EQ(gui_colors[gui_black], 7);
    ASSERT_EQ(gui_colors[gui_white], 200);
    EXPECT_EQ(cursor_shape->outline, 7);
    EXPECT_EQ(cursor_shape->fill, 200);
    // The arrow's tip is outline, the pixel below-right of it body.
    EXPECT_EQ(cursor_shape->pixels[0], 7);
    EXPECT_EQ(cursor_shape->pixels[cursor_shape->width + 1], 200);
    EXPECT_NE(cursor_shape->transparent, 7);
    EXPECT_NE(cursor_shape->transparent, 200);
}

TEST_F(gui_colors_test, window_colours_count_two_steps_as_equal_the_nearest_colour_one)
{
    // (58, 56, 56) rates 316 against white either way; (56, 56, 57) counts as a flat near-white
    // grey (13) only when two steps are equal, and as a bluish colour (752) otherwise.
    put(10, 58, 56, 56);
    put(20, 56, 56, 57);
    load();
    setup_gui_colors();
    EXPECT_EQ(gui_colors[gui_white], 20);
    EXPECT_EQ(nearest_color(63, 63, 63), 10);
}

TEST_F(gui_colors_test, nearest_colour_searches_the_palette_store_and_keeps_the_first)
{
    put(40, 50, 10, 10);
    put(90, 63, 0, 0);
    put(120, 63, 0, 0);
    load();
    EXPECT_EQ(nearest_color(63, 0, 0), 90);
    // Components modulo 256.
    EXPECT_EQ(nearest_color(63 + 256, -256, 512), 90);
    EXPECT_EQ(nearest_color(51, 10, 10), 40);
}

}  // namespace
