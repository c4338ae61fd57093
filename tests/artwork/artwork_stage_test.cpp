// The artwork stage: which side is set, the notices, fitting, invert, and the set-share warning.
#include "artwork/artwork_stage.h"

#include <gtest/gtest.h>

#include "artwork/background_colour.h"
#include "artwork/threshold.h"
#include "tests/artwork/artwork_pictures.h"

namespace {

// A figure (the rectangle 10 ... 29 x 8 ... 23) in figure_grey on a shaded ground around
// ground_grey: many colours, as a filtered resize leaves them.
rgba_picture figure_picture(int figure_grey, int ground_grey, int alpha_outside = 255)
{
    // Pixels outside the figure carry alpha_outside, so 0 there turns the figure into a cut-out.
    return drawn_picture(40, 32, [=](int x, int y) {
        const bool inside = x >= 10 && x < 30 && y >= 8 && y < 24;
        // The shade runs from -4 to 4, so a figure of 40 covers 36 ... 44 and a ground of 220
        // covers 216 ... 224. grey() casts to eight bits, so a base below 4 or above 251 wraps (-4
        // becomes 252); use such bases only where the colour does not matter.
        const int shade = (x + 2 * y) % 9 - 4;
        return inside ? grey(figure_grey + shade) : grey(ground_grey + shade, alpha_outside);
    });
}

// Counts the pixels whose index is not the expected 0 or 1; with figure_set false the ground is
// expected to be set instead. The result must hold at least 40 x 32 indices, since the size is not
// checked here.
int figure_mismatches(const artwork_result& result, bool figure_set = true)
{
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 8 && y < 24;
            wrong += result.indices[static_cast<std::size_t>(y) * 40 + x] != (inside == figure_set);
        }
    return wrong;
}

// The figure is set whether it is darker or lighter than the ground.
TEST(artwork_stage, default_sets_the_side_the_border_does_not_hold)
{
    const artwork_result dark = run_artwork_stage(figure_picture(40, 220), {});
    ASSERT_EQ(dark.status, artwork_status::ok);
    EXPECT_EQ(figure_mismatches(dark), 0);
    ASSERT_EQ(dark.notices.size(), 1u);
    EXPECT_EQ(dark.notices[0], "more than 256 colours: a picture on a plain background, its dark side set at or below " +
                                   std::to_string(dark.level) + " (Otsu); -i sets the bright side, -l# the level");
    EXPECT_GT(dark.level, 44);
    EXPECT_LT(dark.level, 216);
    EXPECT_EQ(dark.background, "the bright side");

    const artwork_result bright = run_artwork_stage(figure_picture(200, 30), {});
    EXPECT_EQ(figure_mismatches(bright), 0);
    ASSERT_EQ(bright.notices.size(), 1u);
    EXPECT_EQ(bright.notices[0], "more than 256 colours: a picture on a plain background, its bright side set above " +
                                     std::to_string(bright.level) + " (Otsu); -i sets the dark side, -l# the level");
    EXPECT_EQ(bright.width, 40);
    EXPECT_EQ(bright.height, 32);
    EXPECT_EQ(bright.colours.pixels, figure_picture(200, 30).pixels);
}

// A level given: set above it on the side away from the border, without a notice.
TEST(artwork_stage, a_given_level_keeps_the_border_side)
{
    artwork_options options;
    options.level = 100;
    const artwork_result result = run_artwork_stage(figure_picture(40, 220), options);
    EXPECT_EQ(result.level, 100);
    EXPECT_EQ(figure_mismatches(result), 0);
    EXPECT_TRUE(result.notices.empty());
    options.level = 0;
    const artwork_result automatic = run_artwork_stage(figure_picture(40, 220), options);
    ASSERT_EQ(automatic.notices.size(), 1u);
    EXPECT_EQ(automatic.notices[0],
              "picture: a picture on a plain background, its dark side set at or below " +
                  std::to_string(automatic.level) + " (Otsu); -i sets the bright side");
}

TEST(artwork_stage, invert_swaps_every_pixel)
{
    artwork_options options;
    options.invert = true;
    const artwork_result result = run_artwork_stage(figure_picture(40, 220), options);
    EXPECT_EQ(figure_mismatches(result, false), 0);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0], "more than 256 colours: a picture on a plain background, its bright side set above " +
                                     std::to_string(result.level) + " (Otsu); without -i the dark side, -l# the level");
    EXPECT_EQ(result.background, "the dark side");
}

// A cut-out shows its silhouette, a dark and a light part alike; with a level, its bright part.
TEST(artwork_stage, a_cut_out_shows_its_silhouette)
{
    rgba_picture picture = figure_picture(30, 0, 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 10; x < 30; ++x)
            picture.at(x, y) = grey(230);
    const artwork_result silhouette = run_artwork_stage(picture, {});
    EXPECT_EQ(figure_mismatches(silhouette), 0);
    ASSERT_EQ(silhouette.notices.size(), 1u);
    EXPECT_EQ(silhouette.notices[0],
              "more than 256 colours: cut-out, every pixel of alpha above 127 set; -l# thresholds inside it");
    EXPECT_EQ(silhouette.level, -1);

    artwork_options options;
    options.level = 0;
    const artwork_result inside = run_artwork_stage(picture, options);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(inside.indices[y * 40 + x], x >= 10 && x < 30 && y >= 8 && y < 16) << x << "," << y;
}

// Without a plain border (every border pixel another hue) a picture is read as a photo: its
// bright side is set, though the border is bright; -i sets the dark side.
TEST(artwork_stage, a_photo_sets_its_bright_side)
{
    const rgba_picture photo = drawn_picture(40, 32, [](int x, int y) {
        const bool inside = x >= 10 && x < 30 && y >= 8 && y < 24;
        if (inside)
            return grey(30 + (x + y) % 5);
        const int step = (x * 7 + y * 13) % 6;  // bright, in six hues
        const std::uint8_t hues[6][3] = {{250, 200, 200}, {200, 250, 200}, {200, 200, 250},
                                         {250, 250, 180}, {180, 250, 250}, {250, 180, 250}};
        return rgba_pixel{hues[step][0], hues[step][1], hues[step][2], 255};
    });
    const artwork_result result = run_artwork_stage(photo, {});
    EXPECT_EQ(figure_mismatches(result, false), 0);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0], "more than 256 colours: a photo (no plain border), its bright side set above " +
                                     std::to_string(result.level) + " (Otsu); -i sets the dark side, -l# the level");
    EXPECT_EQ(result.background, "the dark side");
    artwork_options options;
    options.invert = true;
    EXPECT_EQ(figure_mismatches(run_artwork_stage(photo, options)), 0);
    // A given level and dithering read it alike.
    options = {};
    options.level = 100;
    EXPECT_EQ(figure_mismatches(run_artwork_stage(photo, options), false), 0);
}

// Black vertical lines two pixels wide on a transparent picture 600 wide, fitted to 40: a
// fitted pixel covers 15 source columns, so the lines come out about 13 % covered, and stay set
// by the cut-out's coverage level.
TEST(artwork_stage, thin_lines_on_transparency_stay_set)
{
    const rgba_picture lines = drawn_picture(600, 120, [](int x, int) { return grey(0, x % 100 == 50 || x % 100 == 51 ? 255 : 0); });
    artwork_options options;
    options.fit_width = 40;
    const artwork_result result = run_artwork_stage(lines, options);
    ASSERT_EQ(result.status, artwork_status::ok);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].rfind("fitted to 40 pixels: cut-out, every pixel of alpha above ", 0), 0u);
    EXPECT_LT(coverage_level(result.colours), 34);
    // Every line (source x 50, 150, ... 550: fitted x 3.4, 10.1, ...) is set in every row.
    for (int y = 0; y < result.height; ++y)
        for (int line = 0; line < 6; ++line) {
            const std::size_t at = static_cast<std::size_t>(y) * 40 + (100 * line + 51) / 15;
            EXPECT_TRUE(result.indices[at] != 0 || result.indices[at - 1] != 0 || result.indices[at + 1] != 0)
                << line << "," << y;
        }
    // Under half coverage all of them: the half-alpha rule of opaque pictures would set none.
    for (const rgba_pixel& p : result.colours.pixels)
        EXPECT_LT(p.a, opaque_alpha_least);
}

TEST(artwork_stage, fitting_gives_the_console_rows_and_says_so)
{
    const rgba_picture picture = drawn_picture(80, 60, [](int x, int y) { return grey(x < 40 && y < 30 ? 20 : 230); });
    artwork_options options;
    options.fit_width = 40;
    const artwork_result ntsc = run_artwork_stage(picture, options);
    EXPECT_EQ(ntsc.width, 40);
    EXPECT_EQ(ntsc.height, 206);
    EXPECT_EQ(ntsc.uncut_rows, 206);
    EXPECT_EQ(ntsc.indices.size(), 40u * 206);
    EXPECT_EQ(ntsc.colours.height, 206);
    ASSERT_EQ(ntsc.notices.size(), 1u);
    EXPECT_EQ(ntsc.notices[0].rfind("fitted to 40 pixels: a picture on a plain background, its dark side set at or below ", 0),
              0u);
    EXPECT_EQ(ntsc.indices[10 * 40 + 5], 1);
    EXPECT_EQ(ntsc.indices[150 * 40 + 30], 0);

    options.fit_width = 20;
    options.console = console_standard::pal;
    options.scanlines = 2;
    const artwork_result pal = run_artwork_stage(picture, options);
    EXPECT_EQ(pal.width, 20);
    EXPECT_EQ(pal.height, 62);
}

// A 10 x 1000 picture widened to 40 would have 4000 plain rows, 27429 after the console stretch.
// height holds the rows kept and uncut_rows the rows before the cut.
TEST(artwork_stage, a_tall_fit_is_cut_with_a_notice)
{
    const rgba_picture tall = drawn_picture(10, 1000, [](int x, int) { return grey(x < 5 ? 0 : 255); });
    artwork_options options;
    options.fit_width = 40;
    // A given level silences the brightness notice, so the cut notice is the only one.
    options.level = 128;
    const artwork_result result = run_artwork_stage(tall, options);
    EXPECT_EQ(result.height, 2048);
    EXPECT_EQ(result.uncut_rows, 27429);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0], "fitted to 40 pixels: 27429 rows, cut to the first 2048");
}

// Dithering without a level decides at the middle and keeps the tone; no notice.
TEST(artwork_stage, dithering_without_a_level)
{
    const rgba_picture flat = drawn_picture(40, 32, [](int, int) { return grey(64); });
    artwork_options options;
    options.dither = dither_kind::floyd_steinberg;
    const artwork_result result = run_artwork_stage(flat, options);
    EXPECT_EQ(result.level, 127);
    EXPECT_TRUE(result.notices.empty());
    // The flat picture's border is dark, so the dark side is background: a quarter grey sets
    // about a quarter of the pixels.
    const set_share share = count_set(result.indices, 0);
    EXPECT_NEAR(static_cast<double>(share.set) / share.total, 0.25, 0.02);
}

TEST(artwork_stage, background_by_the_border_colour)
{
    const rgba_picture disc = decode_rgba_png("aa_disc.png");
    artwork_options options;
    options.background.how = background_choice::kind::automatic;
    const artwork_result result = run_artwork_stage(disc, options);
    // The stage must give the same indices as a direct call with the border's colour.
    EXPECT_EQ(result.indices, set_by_colour(disc, {0x20, 0x40, 0xa0}));
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0], "picture: background 2040A0, the border's most frequent colour; -gRRGGBB chooses another");
    EXPECT_EQ(result.background, "colour 2040A0");
    EXPECT_EQ(result.level, -1);

    // Naming the disc's own yellow as background turns the picture round: the centre (32, 24) is
    // clear and the two corners are set. A colour the caller chose needs no notice.
    options.background = {.how = background_choice::kind::given, .colour = {0xf0, 0xc0, 0x20}};
    const artwork_result yellow = run_artwork_stage(disc, options);
    EXPECT_TRUE(yellow.notices.empty());
    EXPECT_EQ(yellow.indices[24 * 64 + 32], 0);
    EXPECT_EQ(yellow.indices[0], 1);
    EXPECT_EQ(yellow.indices[47 * 64 + 63], 1);
}

// One option changed from its defaults and the status it must cause. The lambdas in the table
// capture nothing, so they convert to plain function pointers.
struct bad_case {
    void (*change)(artwork_options&);
    artwork_status status;
};

TEST(artwork_stage, refuses_bad_pictures)
{
    const rgba_picture picture = figure_picture(0, 255);
    rgba_picture broken = picture;
    broken.pixels.pop_back();
    EXPECT_EQ(run_artwork_stage(broken, {}).status, artwork_status::bad_picture);
    EXPECT_EQ(run_artwork_stage(make_rgba_picture(2046, 1), {}).status, artwork_status::bad_picture);
    EXPECT_EQ(run_artwork_stage(rgba_picture{}, {}).status, artwork_status::bad_picture);
}

// Both limits are exclusive: exactly 2 % and exactly 90 % stay silent, 1 % and 91 % warn. An empty
// picture gives no line, while 0 of 7680 still warns.
TEST(artwork_stage, set_share_warning_under_2_and_over_90_percent)
{
    struct share_case {
        std::size_t set;
        std::size_t total;
        const char* line;
    };
    const share_case cases[] = {
        {0, 0, ""},
        {1, 100, "warning: only 1.0 % of the pixels are set (background: the bright side); try -i, -g or -l#"},
        {2, 100, ""},
        {90, 100, ""},
        {91, 100, "warning: 91.0 % of the pixels are set (background: the bright side); try -i, -g or -l#"},
        {0, 7680, "warning: only 0.0 % of the pixels are set (background: the bright side); try -i, -g or -l#"},
    };
    for (const share_case& c : cases)
        EXPECT_EQ(set_share_warning({c.set, c.total}, "the bright side"), c.line) << c.set;
    // The background index is 3 here, so the 0 and the 1 both count as set: 2 of 5.
    const std::uint8_t indices[] = {0, 3, 3, 1, 3};
    const set_share share = count_set(indices, 3);
    EXPECT_EQ(share.set, 2u);
    EXPECT_EQ(share.total, 5u);
}

}  // namespace
