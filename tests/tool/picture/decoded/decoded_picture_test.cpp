// Decoded pictures on the screen (rows through put_line, palette into the palette store) and
// the numbering of colours by first appearance.
#include <algorithm>
#include <cstring>

#include "tests/tool/picture/pcx/pcx_test_files.h"
#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/screen/vesa_mode.h"

namespace {

// decoded_picture_start has to come first because it clears the palette. The six pixels match 3 x
// 2 and none is 0, so they differ from an empty screen; i % 64 keeps the palette components within
// 0 ... 63.
decoded_picture three_by_two()
{
    decoded_picture picture;
    EXPECT_EQ(decoded_picture_start(picture, 3, 2), NO_ERROR);
    picture.pixels = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 768; ++i)
        picture.palette[i] = static_cast<std::uint8_t>(i % 64);
    return picture;
}

class decoded_picture_put_test : public pcx_test {};

TEST_F(decoded_picture_put_test, rows_land_at_x_y_and_the_palette_in_the_store)
{
    // The mode is checked and set before the put, which refuses to draw without a graphics mode.
    ASSERT_EQ(vesa_check(), 0);
    ASSERT_EQ(vesa_set(0), 0);
    const decoded_picture picture = three_by_two();
    ASSERT_EQ(decoded_picture_put(picture, 600, 470), NO_ERROR);
    // Walks the picture and a frame one pixel wide around it, 5 x 4 pixels, so a row that is
    // shifted or too long shows up as a non-zero neighbour.
    for (int y = 469; y <= 472; ++y)
        for (int x = 599; x <= 603; ++x) {
            const bool inside = x >= 600 && x < 603 && y >= 470 && y < 472;
            // For example, (602,471) is pixel 1 * 3 + 2 = 5 of the picture, value 6.
            const int expected = inside ? picture.pixels[(y - 470) * 3 + (x - 600)] : 0;
            EXPECT_EQ(screen_driver.get_pixel(x, y) & 0xFF, expected) << x << "," << y;
        }
    EXPECT_EQ(std::memcmp(palette_store, picture.palette, 768), 0);
}

TEST_F(decoded_picture_put_test, needs_a_graphics_mode)
{
    EXPECT_EQ(decoded_picture_put(three_by_two(), 0, 0), TOOL_NO_VESA_MODE_ACTIVE);
    // The picture's palette is mostly non-zero, so a copy made before the mode check would show
    // here.
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(palette_store[i], 0) << "the palette is not touched";
}

TEST(decoded_picture, start_holds_rows_only_for_sizes_the_screen_takes)
{
    // The largest height taken is 2048 and the largest width 2045; one more of either, or a size
    // of 0 or below, gives no rows.
    struct {
        int width, height, rows;
    } const cases[] = {{20, 2048, 2048}, {2045, 1, 1}, {20, 2049, 0}, {2046, 1, 0},
                       {0, 5, 0},        {20, 0, 0},   {-3, 4, 0},   {20, -3, 0}};
    for (const auto& c : cases) {
        decoded_picture picture;
        // A leftover value, to show that start clears the palette even when it holds no rows.
        picture.palette[7] = 9;
        // The result is NO_ERROR for refused sizes too, and width and height are kept, so a caller
        // has to look at rows to know whether there are pixels.
        ASSERT_EQ(decoded_picture_start(picture, c.width, c.height), NO_ERROR);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(c.rows > 0 ? c.width * c.rows : 0));
        EXPECT_EQ(picture.palette[7], 0);
    }
}

TEST(color_numbering, numbers_by_first_appearance_up_to_256)
{
    color_numbering numbering;
    EXPECT_EQ(color_number(numbering, color_key(9, 9, 9, 255)), 0);
    EXPECT_EQ(color_number(numbering, color_key(1, 2, 3, 255)), 1);
    EXPECT_EQ(color_number(numbering, color_key(9, 9, 9, 255)), 0);
    EXPECT_EQ(color_number(numbering, color_key(1, 2, 3, 128)), 2) << "alpha tells colours apart";
    EXPECT_EQ(color_number(numbering, color_key(1, 2, 3, 0)), 3);
    // With alpha 0 the colour does not count: this key gets the number of (1, 2, 3, 0).
    EXPECT_EQ(color_number(numbering, color_key(200, 100, 0, 0)), 3) << "all transparent pixels alike";
    // Adds 252 new colours to the four known ones, which fills the numbering.
    for (std::uint32_t k = 4; k < 256; ++k)
        ASSERT_EQ(color_number(numbering, color_key(k, 0, 0, 255)), static_cast<int>(k));
    EXPECT_EQ(color_number(numbering, color_key(0, 0, 1, 255)), -1) << "the 257th colour";
    EXPECT_EQ(color_number(numbering, color_key(255, 0, 0, 255)), 255) << "known ones still found";
    // The refused colour was not counted.
    EXPECT_EQ(numbering.count, 256);
}

TEST(color_numbering, finish_numbers_the_border_colour_first_then_by_first_appearance)
{
    // Provisional numbers as a decoder hands them (an interlaced one pass by pass); keys 0 ... 3
    // are blue, white, transparent and red.
    struct {
        int width, height;
        // given holds provisional numbers, numbered the expected result. In the first case six of
        // the eight border pixels are white, so white becomes 0; blue, seen first among the rest,
        // becomes 1 and red 2.
        byte_vector given, numbered;
    } const cases[] = {
        // White holds most of the border, though blue is the top-left pixel.
        {3, 3, {0, 1, 1, /**/ 1, 3, 1, /**/ 1, 1, 0}, {1, 0, 0, /**/ 0, 2, 0, /**/ 0, 0, 1}},
        // A tie on the border (two each): the one that appears first.
        {2, 2, {2, 1, /**/ 1, 2}, {0, 1, /**/ 1, 0}},
        // Numbers given out of order come back in order of appearance.
        {2, 2, {2, 1, /**/ 0, 1}, {1, 0, /**/ 2, 0}},
        // A single column: every pixel is border.
        {1, 4, {3, 0, 0, 3}, {0, 1, 1, 0}},
        // The inside does not count: red fills it but the border is blue.
        {4, 3, {0, 0, 0, 0, /**/ 0, 3, 3, 0, /**/ 0, 0, 0, 0}, {0, 0, 0, 0, /**/ 0, 1, 1, 0, /**/ 0, 0, 0, 0}},
    };
    const std::uint32_t keys[] = {color_key(0, 0, 255, 255), color_key(255, 255, 255, 255),
                                  color_key(40, 80, 120, 0), color_key(255, 0, 0, 255)};
    // The palette components have 6 bits, so 255 becomes 63. The transparent key ends up black,
    // whatever colour it was given.
    const std::uint8_t colour_of[4][3] = {{0, 0, 63}, {63, 63, 63}, {0, 0, 0}, {63, 0, 0}};
    for (const auto& c : cases) {
        color_numbering numbering;
        // Entering the keys in this order gives them the provisional numbers 0 ... 3 that the
        // cases use.
        for (const std::uint32_t key : keys)
            color_number(numbering, key);
        decoded_picture picture;
        ASSERT_EQ(decoded_picture_start(picture, c.width, c.height), NO_ERROR);
        picture.pixels = c.given;
        color_numbering_finish(numbering, picture);
        EXPECT_EQ(picture.pixels, c.numbered) << c.width << "x" << c.height;
        int used = 0;
        for (std::size_t i = 0; i < c.given.size(); ++i) {
            // Looks up the new number in the palette and compares it with the colour of the old
            // one, so pixels and palette must have been renumbered alike.
            const std::uint8_t* entry = picture.palette + 3 * c.numbered[i];
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(entry[k], colour_of[c.given[i]][k]) << "pixel " << i;
            used = std::max(used, c.numbered[i] + 1);
        }
        // Colours that were numbered but do not occur in the picture get no entry. In the second
        // case two colours are used, so all from component 6 on must be 0.
        for (int i = 3 * used; i < 768; ++i)
            ASSERT_EQ(picture.palette[i], 0) << i;
    }
}

}  // namespace
