// Decoded pictures on the screen (rows through put_line, palette into the palette store) and
// the numbering of colours by first appearance.
#include <cstring>

#include "tests/tool/picture/pcx/pcx_test_files.h"
#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/screen/vesa_mode.h"

namespace {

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
    ASSERT_EQ(vesa_check(), 0);
    ASSERT_EQ(vesa_set(0), 0);
    const decoded_picture picture = three_by_two();
    ASSERT_EQ(decoded_picture_put(picture, 600, 470), NO_ERROR);
    for (int y = 469; y <= 472; ++y)
        for (int x = 599; x <= 603; ++x) {
            const bool inside = x >= 600 && x < 603 && y >= 470 && y < 472;
            const int expected = inside ? picture.pixels[(y - 470) * 3 + (x - 600)] : 0;
            EXPECT_EQ(screen_driver.get_pixel(x, y) & 0xFF, expected) << x << "," << y;
        }
    EXPECT_EQ(std::memcmp(palette_store, picture.palette, 768), 0);
}

TEST_F(decoded_picture_put_test, needs_a_graphics_mode)
{
    EXPECT_EQ(decoded_picture_put(three_by_two(), 0, 0), TOOL_NO_VESA_MODE_ACTIVE);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(palette_store[i], 0) << "the palette is not touched";
}

TEST(decoded_picture, start_holds_rows_only_for_sizes_the_screen_takes)
{
    struct {
        int width, height, rows;
    } const cases[] = {{20, 2048, 2048}, {2045, 1, 1}, {20, 2049, 0}, {2046, 1, 0},
                       {0, 5, 0},        {20, 0, 0},   {-3, 4, 0},   {20, -3, 0}};
    for (const auto& c : cases) {
        decoded_picture picture;
        picture.palette[7] = 9;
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
    EXPECT_EQ(color_number(numbering, color_key(200, 100, 0, 0)), 3) << "all transparent pixels alike";
    for (std::uint32_t k = 4; k < 256; ++k)
        ASSERT_EQ(color_number(numbering, color_key(k, 0, 0, 255)), static_cast<int>(k));
    EXPECT_EQ(color_number(numbering, color_key(0, 0, 1, 255)), -1) << "the 257th colour";
    EXPECT_EQ(color_number(numbering, color_key(255, 0, 0, 255)), 255) << "known ones still found";
    EXPECT_EQ(numbering.count, 256);
}

TEST(color_numbering, finish_renumbers_row_by_row_and_gives_the_colours)
{
    // Numbers given in another order (pass by pass): 2 1 / 0 1.
    color_numbering numbering;
    const std::uint32_t keys[] = {color_key(0, 0, 255, 255), color_key(255, 255, 255, 255),
                                  color_key(40, 80, 120, 0)};
    for (const std::uint32_t key : keys)
        color_number(numbering, key);
    decoded_picture picture;
    ASSERT_EQ(decoded_picture_start(picture, 2, 2), NO_ERROR);
    picture.pixels = {2, 1, 0, 1};
    color_numbering_finish(numbering, picture);
    EXPECT_EQ(picture.pixels, (byte_vector{0, 1, 2, 1}));
    const std::uint8_t palette[9] = {0, 0, 0, 63, 63, 63, 0, 0, 63};  // transparent, white, blue
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(picture.palette[i], palette[i]) << i;
    for (int i = 9; i < 768; ++i)
        ASSERT_EQ(picture.palette[i], 0) << i;
}

}  // namespace
