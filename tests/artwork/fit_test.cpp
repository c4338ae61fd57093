// Fitting: the row count for each console and scanline count, resizing in linear light with
// alpha, the cut of tall pictures, and large pictures reduced by blocks before the filter.
#include "artwork/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// The picture of source turned as a file stores it to be shown upright by orientation, handed
// to a fit sink row by row from the stored top (or bottom) down.
fit_result fit_stored(const rgba_picture& shown, picture_orientation orientation, bool bottom_up)
{
    const bool transposed = static_cast<int>(orientation) >= 5;
    const int width = transposed ? shown.height : shown.width;
    const int height = transposed ? shown.width : shown.height;
    // Where stored pixel (x, y) shows, as EXIF defines the orientations.
    const auto shown_at = [&](int x, int y) -> const rgba_pixel& {
        switch (orientation) {
        case picture_orientation::upright: return shown.at(x, y);
        case picture_orientation::mirrored: return shown.at(width - 1 - x, y);
        case picture_orientation::upside_down: return shown.at(width - 1 - x, height - 1 - y);
        case picture_orientation::flipped: return shown.at(x, height - 1 - y);
        case picture_orientation::transposed: return shown.at(y, x);
        case picture_orientation::turned_right: return shown.at(height - 1 - y, x);
        case picture_orientation::transversed: return shown.at(height - 1 - y, width - 1 - x);
        case picture_orientation::turned_left: return shown.at(y, width - 1 - x);
        }
        return shown.at(x, y);
    };
    fit_sink sink(40, console_standard::ntsc, 1, 2048);
    picture_header header;
    header.width = header.file_width = width;
    header.height = header.file_height = height;
    header.orientation = orientation;
    EXPECT_TRUE(sink.start(header).ok());
    std::vector<rgba_pixel> row(static_cast<std::size_t>(width));
    for (int k = 0; k < height; ++k) {
        const int y = bottom_up ? height - 1 - k : k;
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] = shown_at(x, y);
        sink.put_colours(y, row.data());
    }
    EXPECT_TRUE(sink.finish().ok());
    return sink.take_result();
}

// Every orientation, and rows from the bottom up, fit to the picture of the upright file: the
// blocks hold the same pixels, summed in another order (a level at most).
TEST(fit_sink, every_orientation_and_row_order_gives_the_upright_fit)
{
    const rgba_picture photo = decode_rgba_png("photo_coffee.png");
    ASSERT_TRUE(rgba_picture_is_whole(photo));
    const rgba_picture large = drawn_picture(3 * photo.width, 3 * photo.height,
                                             [&](int x, int y) { return photo.at(x / 3, y / 3); });
    const fit_result upright = fit_picture(large, 40, console_standard::ntsc, 1, 2048);
    ASSERT_TRUE(upright.ok);
    for (int o = 1; o <= 8; ++o)
        for (const bool bottom_up : {false, true}) {
            const fit_result got = fit_stored(large, static_cast<picture_orientation>(o), bottom_up);
            ASSERT_TRUE(got.ok) << o;
            ASSERT_EQ(got.picture.height, upright.picture.height) << o;
            int most = 0;
            for (std::size_t i = 0; i < got.picture.pixels.size(); ++i) {
                const rgba_pixel& a = got.picture.pixels[i];
                const rgba_pixel& b = upright.picture.pixels[i];
                for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a})
                    most = std::max(most, std::abs(d));
            }
            EXPECT_LE(most, 1) << "orientation " << o << (bottom_up ? " bottom up" : "");
        }
}

// The sink asks a decoder that scales for four times the fitted size, turned as stored.
TEST(fit_sink, wants_four_times_the_fitted_size)
{
    const fit_sink sink(40, console_standard::ntsc, 1, 2048);
    const picture_size upright = sink.smallest_wanted(4032, 3024, picture_orientation::upright);
    EXPECT_EQ(upright.width, 160);
    EXPECT_EQ(upright.height, 4 * fitted_rows(4032, 3024, 40, console_standard::ntsc, 1));
    const picture_size turned = sink.smallest_wanted(4032, 3024, picture_orientation::turned_right);
    EXPECT_EQ(turned.height, 160);
    EXPECT_EQ(turned.width, 4 * fitted_rows(3024, 4032, 40, console_standard::ntsc, 1));
}

// The rows follow the file's size, not the smaller size a decoder delivered.
TEST(fit_sink, rows_follow_the_files_size)
{
    fit_sink sink(40, console_standard::ntsc, 1, 2048);
    picture_header header;
    header.width = 504;
    header.height = 378;
    header.file_width = 4032;
    header.file_height = 3023;
    ASSERT_TRUE(sink.start(header).ok());
    const std::vector<rgba_pixel> row(504, rgba_pixel{10, 20, 30, 255});
    for (int y = 0; y < 378; ++y)
        sink.put_colours(y, row.data());
    ASSERT_TRUE(sink.finish().ok());
    EXPECT_EQ(sink.take_result().uncut_rows, fitted_rows(4032, 3023, 40, console_standard::ntsc, 1));
    EXPECT_EQ(sink.source_size().width, 4032);
}

// Indexed rows take their palette's colours and alpha.
TEST(fit_sink, indexed_rows_take_the_palettes_colours_and_alpha)
{
    fit_sink sink(40, console_standard::ntsc, 1, 2048);
    picture_header header;
    header.width = header.file_width = 400;
    header.height = header.file_height = 300;
    header.indexed = true;
    header.palette_entries = 2;
    header.palette[0] = {0, 0, 0, 0};
    header.palette[1] = {200, 100, 50, 255};
    ASSERT_TRUE(sink.start(header).ok());
    std::vector<std::uint8_t> row(400);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x)
            row[static_cast<std::size_t>(x)] = x < 200 ? 0 : 1;
        sink.put_indices(y, row.data());
    }
    ASSERT_TRUE(sink.finish().ok());
    const fit_result fitted = sink.take_result();
    const rgba_pixel left = fitted.picture.at(2, 10);
    const rgba_pixel right = fitted.picture.at(37, 10);
    EXPECT_EQ(left.a, 0);
    EXPECT_EQ(right, (rgba_pixel{200, 100, 50, 255}));
}

// Beyond the budget a picture is refused with its size; rows out of order are refused too.
TEST(fit_sink, refuses_what_it_cannot_fit_well)
{
    struct {
        int width;
        int height;
        const char* reason;
    } const too_large[] = {
        {30001, 10, "The picture is 30001 x 10 pixels, more than the 30000 x 30000 and 400 megapixels read."},
        {20001, 20001, "The picture is 20001 x 20001 pixels, more than the 30000 x 30000 and 400 megapixels read."},
    };
    for (const auto& c : too_large) {
        fit_sink sink(40, console_standard::ntsc, 1, 2048);
        picture_header header;
        header.width = header.file_width = c.width;
        header.height = header.file_height = c.height;
        const decode_status started = sink.start(header);
        EXPECT_FALSE(started.ok());
        EXPECT_EQ(started.reason, c.reason);
    }
    fit_sink sink(40, console_standard::ntsc, 1, 2048);
    picture_header header;
    header.width = header.file_width = 4000;
    header.height = header.file_height = 3000;
    ASSERT_TRUE(sink.start(header).ok());
    const std::vector<rgba_pixel> row(4000);
    for (const int y : {0, 1000, 2})
        sink.put_colours(y, row.data());
    EXPECT_FALSE(sink.finish().ok());
}

}  // namespace
