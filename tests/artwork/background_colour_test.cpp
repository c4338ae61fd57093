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
    // A given colour near the background's differs on the edge at most.
    const std::vector<std::uint8_t> near = set_by_colour(picture, {0x28, 0x48, 0xa8});
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double r = std::hypot(x - 32, y - 24);
            const std::size_t i = static_cast<std::size_t>(y) * picture.width + x;
            if (r < 13.0 || r > 15.0) {
                EXPECT_EQ(near[i], set[i]) << x << "," << y;
            }
        }
}

// A picture of one colour and its noise is all background; a far colour alone is all set.
TEST(background_colour, noise_is_background_a_far_colour_set)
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
}

// Bands of colour over black: only black and what lies within the tolerance of it is
// background, however much of the picture the dark colours take.
TEST(background_colour, tolerance_decides_not_the_picture)
{
    struct band {
        rgba_pixel colour;
        bool set;  // at the default tolerance (10)
    };
    const band bands[] = {
        {{0, 0, 0, 255}, false},      {{4, 4, 4, 255}, false},      {{0, 0, 160, 255}, true},
        {{90, 30, 120, 255}, true},   {{70, 90, 110, 255}, true},   {{110, 70, 30, 255}, true},
        {{64, 64, 64, 255}, true},    {{128, 128, 128, 255}, true}, {{0, 0, 0, 100}, false},
    };
    const int count = static_cast<int>(std::size(bands));
    const rgba_picture picture = drawn_picture(count, 2, [&](int x, int) { return bands[x].colour; });
    const std::vector<std::uint8_t> set = set_by_colour(picture, {0, 0, 0});
    for (int x = 0; x < count; ++x)
        EXPECT_EQ(set[static_cast<std::size_t>(x)], bands[x].set) << x;
    // Grey 64 is about 17.6 from black: a tolerance of 20 takes it, 15 does not.
    EXPECT_EQ(set_by_colour(picture, {0, 0, 0}, 20.0)[6], 0);
    EXPECT_EQ(set_by_colour(picture, {0, 0, 0}, 15.0)[6], 1);
    // Under a coverage level below half, a partly transparent pixel (alpha 100) counts by its colour.
    EXPECT_EQ(set_by_colour(picture, {0, 0, 0}, 10.0, 50)[8], 0);
    EXPECT_EQ(set_by_colour(picture, {255, 255, 255}, 10.0, 50)[8], 1);
    EXPECT_EQ(set_by_colour(picture, {255, 255, 255})[8], 0);
}

// A plain border: 60 % of the opaque border within 10 of its most frequent colour.
TEST(background_colour, plain_border_takes_sixty_percent)
{
    // 10 x 10: 36 border pixels; the first `other` of them (top row, then on) far from grey 200.
    const auto bordered = [](int other, rgba_pixel far) {
        rgba_picture picture = drawn_picture(10, 10, [](int x, int y) { return grey(200 + (x + y) % 3); });
        int n = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if ((x == 0 || y == 0 || x == 9 || y == 9) && n < other) {
                    picture.at(x, y) = far;
                    ++n;
                }
        return picture;
    };
    const rgba_pixel red{200, 30, 30, 255};
    EXPECT_TRUE(border_is_plain(bordered(0, red)));
    EXPECT_TRUE(border_is_plain(bordered(14, red)));   // 22 of 36 = 61 %
    EXPECT_FALSE(border_is_plain(bordered(15, red)));  // 21 of 36 = 58 %
    // Transparent border pixels are left out of the count.
    EXPECT_TRUE(border_is_plain(bordered(15, grey(0, 0))));
    EXPECT_FALSE(border_is_plain(drawn_picture(3, 3, [](int, int) { return grey(9, 0); })));
    // A shaded photo-like border: every pixel a different grey.
    EXPECT_FALSE(border_is_plain(drawn_picture(20, 20, [](int x, int y) { return grey(10 * x + 3 * y); })));
}

}  // namespace
