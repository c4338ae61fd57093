// Fitting: the row count for each console and scanline count, resizing in linear light with
// alpha, and the cut of tall pictures.
#include "artwork/fit.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
