// Fitting: the row count for each console and scanline count, resizing in linear light with
// alpha, the cut of tall pictures, and large pictures reduced by blocks before the filter.
#include "artwork/fit.h"

#include <gtest/gtest.h>

#include <cstdlib>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include "tests/artwork/artwork_pictures.h"

namespace {

struct rows_case {
    int source_width;
    int source_height;
    int fit_width;
    console_standard console;
    int scanlines;
    int rows;
};

// A square picture at 40 pixels: 40 x 6.857 (NTSC) or 40 x 8.317 (PAL) rows per scanline.
constexpr rows_case rows_cases[] = {
    {100, 100, 40, console_standard::ntsc, 1, 274},
    {100, 100, 40, console_standard::pal, 1, 333},
    {100, 100, 20, console_standard::ntsc, 1, 137},
    {100, 100, 40, console_standard::ntsc, 2, 137},
    {100, 100, 40, console_standard::pal, 2, 166},
    {100, 100, 40, console_standard::ntsc, 8, 34},
    {640, 480, 40, console_standard::ntsc, 1, 206},
    {10, 1000, 40, console_standard::ntsc, 1, 27429},
    {2045, 1, 20, console_standard::pal, 8, 1},
};

class fit_rows_test : public testing::TestWithParam<rows_case> {};

TEST_P(fit_rows_test, keeps_the_look_on_the_console)
{
    const rows_case& c = GetParam();
    EXPECT_EQ(fitted_rows(c.source_width, c.source_height, c.fit_width, c.console, c.scanlines), c.rows);
}

INSTANTIATE_TEST_SUITE_P(cases, fit_rows_test, testing::ValuesIn(rows_cases));

TEST(fit, pixel_aspect_figures)
{
    EXPECT_NEAR(playfield_pixel_aspect(console_standard::ntsc, 1), 48.0 / 7.0, 1e-5);
    EXPECT_NEAR(playfield_pixel_aspect(console_standard::pal, 1), 8.3171, 1e-4);
    EXPECT_NEAR(playfield_pixel_aspect(console_standard::pal, 4), 8.3171 / 4, 1e-4);
}

// Black and white columns average to half the light (sRGB 188), not to the sRGB mean 128.
TEST(fit, averages_in_linear_light)
{
    const rgba_picture stripes = drawn_picture(80, 7, [](int x, int) { return grey(x % 2 ? 255 : 0); });
    const fit_result fitted = fit_picture(stripes, 40, console_standard::ntsc, 1, 2048);
    ASSERT_TRUE(fitted.ok);
    ASSERT_EQ(fitted.picture.width, 40);
    ASSERT_EQ(fitted.picture.height, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 1; x < 39; ++x) {
            const rgba_pixel& p = fitted.picture.at(x, y);
            EXPECT_NEAR(p.r, 188, 2) << x << "," << y;
            EXPECT_EQ(p.a, 255);
        }
}

// Transparent pixels give no colour to their opaque neighbours: red stays red at the edge.
TEST(fit, weights_colours_by_alpha)
{
    const rgba_picture half = drawn_picture(80, 8, [](int x, int) {
        return x < 40 ? rgba_pixel{255, 0, 0, 255} : rgba_pixel{0, 255, 0, 0};
    });
    const fit_result fitted = fit_picture(half, 40, console_standard::ntsc, 1, 2048);
    ASSERT_TRUE(fitted.ok);
    for (int x = 0; x < 40; ++x) {
        const rgba_pixel& p = fitted.picture.at(x, 10);
        if (p.a == 0)
            continue;
        EXPECT_GE(p.r, 250) << x;
        EXPECT_LE(p.g, 5) << x;
    }
    EXPECT_EQ(fitted.picture.at(0, 10).a, 255);
    EXPECT_EQ(fitted.picture.at(39, 10).a, 0);
}

// A cut picture holds the top rows of the uncut one, at the uncut scale.
TEST(fit, a_cut_keeps_the_top_rows)
{
    const rgba_picture ramp = drawn_picture(50, 50, [](int x, int y) { return grey((x * 3 + y * 5) % 256); });
    const fit_result whole = fit_picture(ramp, 40, console_standard::ntsc, 1, 2048);
    const fit_result cut = fit_picture(ramp, 40, console_standard::ntsc, 1, 100);
    ASSERT_TRUE(whole.ok);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(whole.uncut_rows, 274);
    EXPECT_EQ(whole.picture.height, 274);
    EXPECT_EQ(cut.uncut_rows, 274);
    ASSERT_EQ(cut.picture.height, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_LE(std::abs(cut.picture.at(x, y).r - whole.picture.at(x, y).r), 1) << x << "," << y;
}

TEST(fit, a_tall_picture_is_cut_at_the_row_limit)
{
    const rgba_picture tall = drawn_picture(10, 1000, [](int, int y) { return grey(y < 500 ? 255 : 0); });
    const fit_result fitted = fit_picture(tall, 40, console_standard::ntsc, 1, 2048);
    ASSERT_TRUE(fitted.ok);
    EXPECT_EQ(fitted.uncut_rows, 27429);
    ASSERT_EQ(fitted.picture.height, 2048);
    EXPECT_EQ(fitted.picture.at(20, 2047).r, 255);
}

// Large pictures (blocks of 6 x 1 at 40 pixels and 1 scanline, 12 x 1 at 20, 6 x 7 at 8 scanlines)
// of one colour keep it exactly, alpha too: the block mean and its way back to 8-bit sRGB lose
// nothing, dark colours included.
struct uniform_case {
    int width;
    int height;
    int fit_width;
    int scanlines;
    rgba_pixel colour;
};

constexpr uniform_case uniform_cases[] = {
    {1024, 700, 40, 1, {0, 0, 0, 255}},       {1024, 700, 40, 1, {255, 255, 255, 255}},
    {1024, 700, 40, 1, {1, 2, 3, 255}},       {1024, 700, 40, 1, {128, 64, 200, 255}},
    {1024, 700, 20, 1, {90, 180, 30, 77}},    {1000, 1000, 40, 8, {10, 11, 250, 255}},
    {1000, 1000, 40, 8, {200, 100, 50, 128}},
};

class fit_uniform_test : public testing::TestWithParam<uniform_case> {};

TEST_P(fit_uniform_test, keeps_the_colour)
{
    const uniform_case& c = GetParam();
    const fit_result fitted =
        fit_picture(make_rgba_picture(c.width, c.height, c.colour), c.fit_width, console_standard::ntsc, c.scanlines, 2048);
    ASSERT_TRUE(fitted.ok);
    ASSERT_EQ(fitted.picture.width, c.fit_width);
    for (const rgba_pixel& p : fitted.picture.pixels)
        ASSERT_EQ(p, c.colour);
}

INSTANTIATE_TEST_SUITE_P(cases, fit_uniform_test, testing::ValuesIn(uniform_cases));

// Blocks average in linear light, in both directions: a large checkerboard of black and white
// pixels gives sRGB 188 everywhere.
TEST(fit, large_pictures_average_in_linear_light)
{
    const rgba_picture board = drawn_picture(1000, 1000, [](int x, int y) { return grey((x + y) % 2 ? 255 : 0); });
    const fit_result fitted = fit_picture(board, 40, console_standard::ntsc, 8, 2048);
    ASSERT_TRUE(fitted.ok);
    ASSERT_EQ(fitted.picture.height, 34);
    for (const rgba_pixel& p : fitted.picture.pixels)
        ASSERT_NEAR(p.r, 188, 1);
}

// Blocks weight colours by alpha: opaque red beside transparent green, pixel by pixel, gives
// red at half alpha.
TEST(fit, large_pictures_weight_colours_by_alpha)
{
    const rgba_picture mixed = drawn_picture(1024, 700, [](int x, int) {
        return x % 2 ? rgba_pixel{255, 0, 0, 255} : rgba_pixel{0, 255, 0, 0};
    });
    const fit_result fitted = fit_picture(mixed, 40, console_standard::ntsc, 1, 2048);
    ASSERT_TRUE(fitted.ok);
    for (const rgba_pixel& p : fitted.picture.pixels) {
        ASSERT_GE(p.r, 254);
        ASSERT_LE(p.g, 1);
        ASSERT_NEAR(p.a, 128, 1);
    }
}

// A photo enlarged 8 times (1280 x 856, blocks of 8 x 1) fits to nearly what the filter gives
// on the whole picture: the mean difference of a sample is under half a level, and few differ
// by more than 4 (the edge columns most, where the clamped edge is a block's mean instead of
// one column).
TEST(fit, reducing_by_blocks_stays_close_to_the_whole_resize)
{
    const rgba_picture photo = decode_rgba_png("photo_coffee.png");
    ASSERT_TRUE(rgba_picture_is_whole(photo));
    const rgba_picture large = drawn_picture(8 * photo.width, 8 * photo.height,
                                             [&](int x, int y) { return photo.at(x / 8, y / 8); });
    const fit_result fitted = fit_picture(large, 40, console_standard::ntsc, 1, 2048);
    ASSERT_TRUE(fitted.ok);
    rgba_picture whole = make_rgba_picture(40, fitted.picture.height);
    ASSERT_NE(stbir_resize_uint8_srgb(&large.pixels[0].r, large.width, large.height, large.width * 4,
                                      &whole.pixels[0].r, 40, whole.height, 40 * 4, 4, 3, 0),
              0);
    int total = 0;
    int far = 0;
    for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
        const rgba_pixel& a = fitted.picture.pixels[i];
        const rgba_pixel& b = whole.pixels[i];
        for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}) {
            total += std::abs(d);
            far += std::abs(d) > 4;
        }
    }
    const double samples = 4.0 * static_cast<double>(whole.pixels.size());
    EXPECT_LT(total / samples, 0.5);
    EXPECT_LT(far / samples, 0.01);
}

}  // namespace
