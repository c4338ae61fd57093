// Background by colour: the border's colour and the split on a picture with antialiased edges.
#include "artwork/background_colour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/artwork/artwork_pictures.h"

namespace {

// The border's majority, not the top-left pixel, and never an inside colour.
TEST(background_colour, border_colour_is_the_majority_of_the_border)
{
    rgba_picture picture = drawn_picture(10, 10, [](int, int) { return rgba_pixel{0, 0, 255, 255}; });
    for (const std::size_t i : std::vector<std::size_t>{0, 1, 2, 9, 10, 19, 20, 29, 30, 39, 40, 49, 50, 59, 60})
        picture.pixels[i] = {250, 250, 250, 255};
    picture.at(0, 0) = {255, 0, 0, 255};
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 9; ++x)
            picture.at(x, y) = {0, 200, 0, 255};
    // Border: 36 pixels, 14 white, 1 red, 21 blue.
    EXPECT_EQ(border_colour(picture), (rgb_colour{0, 0, 255}));
}

// Slight shades of one colour on the border count together and give their mean.
TEST(background_colour, border_shades_count_as_one)
{
    const rgba_picture picture = drawn_picture(12, 12, [](int x, int y) {
        if (x == 0 && y < 6)
            return rgba_pixel{200, 0, 0, 255};
        const auto shade = static_cast<std::uint8_t>(160 + (x + y) % 2);
        return rgba_pixel{shade, shade, shade, 255};
    });
    const std::optional<rgb_colour> colour = border_colour(picture);
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->r, 160.5, 0.6);
    EXPECT_EQ(colour->r, colour->g);
    EXPECT_EQ(colour->g, colour->b);
}

TEST(background_colour, no_colour_for_a_transparent_border)
{
    const rgba_picture picture = drawn_picture(3, 3, [](int x, int y) {
        return x == 1 && y == 1 ? rgba_pixel{1, 2, 3, 255} : rgba_pixel{1, 2, 3, 100};
    });
    EXPECT_FALSE(border_colour(picture));
}

// ImageMagick's antialiased yellow disc (radius 14 about (32, 24)) on blue: every pixel well
// inside is set, every pixel well outside is background, by the given colour and by the
// border's colour.
TEST(background_colour, disc_with_antialiased_edge)
{
    const rgba_picture picture = decode_rgba_png("aa_disc.png");
    ASSERT_EQ(picture.width, 64);
    const std::optional<rgb_colour> border = border_colour(picture);
    ASSERT_TRUE(border);
    EXPECT_EQ(*border, (rgb_colour{0x20, 0x40, 0xa0}));
    const std::vector<std::uint8_t> set = set_by_colour(picture, *border);
    int edge_set = 0;
    int edge = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double r = std::hypot(x - 32, y - 24);
            const bool on = set[static_cast<std::size_t>(y) * picture.width + x];
            if (r < 13.0)
                EXPECT_TRUE(on) << x << "," << y;
            else if (r > 15.0)
                EXPECT_FALSE(on) << x << "," << y;
            else {
                ++edge;
                edge_set += on;
            }
        }
    // The split falls inside the edge: some of its pixels each way.
    EXPECT_GT(edge_set, 0);
    EXPECT_LT(edge_set, edge);
    // A given colour near the background's works alike.
    EXPECT_EQ(set_by_colour(picture, {0x28, 0x48, 0xa8}), set);
}

// A picture of one colour and its noise is all background; a far colour alone is all set.
TEST(background_colour, tolerance_has_a_floor)
{
    const rgba_picture noisy = drawn_picture(8, 8, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(100 + (x * 7 + y * 3) % 3);
        return rgba_pixel{v, v, v, 255};
    });
    for (const std::uint8_t on : set_by_colour(noisy, {100, 100, 100}))
        EXPECT_EQ(on, 0);
    const rgba_picture blue = drawn_picture(4, 4, [](int, int) { return rgba_pixel{0, 0, 255, 255}; });
    for (const std::uint8_t on : set_by_colour(blue, {255, 0, 0}))
        EXPECT_EQ(on, 1);
    EXPECT_DOUBLE_EQ(background_tolerance(blue, {255, 0, 0}), background_tolerance_least);
}

}  // namespace
