// Console colours: nearest by CIEDE2000 over the NTSC and PAL colours, greys on hue 0, mean
// colours in linear light and the visibility mend.
#include "artwork/console_colour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "artwork/console_palettes.h"

namespace {

const console_lab_palette& ntsc()
{
    static const console_lab_palette palette = make_console_lab_palette(console_colours(console_standard::ntsc));
    return palette;
}

const console_lab_palette& pal()
{
    static const console_lab_palette palette = make_console_lab_palette(console_colours(console_standard::pal));
    return palette;
}

// Every console colour picks itself; the nearly neutral ones (PAL's grey hues 1, 14 and 15, its
// darkest browns) pick a grey on hue 0.
TEST(console_colour, palette_colours_pick_themselves)
{
    for (const console_lab_palette* palette : {&ntsc(), &pal()})
        for (int i = 0; i < console_palette_entries; ++i) {
            const int picked = nearest_console_entry(*palette, palette->rgb[i]);
            if (lab_chroma(palette->lab[i]) < neutral_chroma_most)
                EXPECT_LT(picked, grey_entries) << i;
            else
                EXPECT_EQ(palette->rgb[picked], palette->rgb[i]) << i;
        }
}

// Greys 32 ... 224 stay on hue 0, at the grey of nearest lightness.
TEST(console_colour, greys_stay_grey)
{
    for (const console_lab_palette* palette : {&ntsc(), &pal()})
        for (int v = 32; v <= 224; v += 16) {
            const auto c = static_cast<std::uint8_t>(v);
            const int picked = nearest_console_entry(*palette, {c, c, c});
            ASSERT_LT(picked, grey_entries) << v;
            const double l = lab_from_srgb({c, c, c}).l;
            for (int i = 0; i < grey_entries; ++i)
                EXPECT_LE(std::fabs(palette->lab[picked].l - l), std::fabs(palette->lab[i].l - l)) << v;
        }
    // Light grey on PAL, grey 64 on NTSC: the cases that used to come out lavender and magenta.
    EXPECT_LT(nearest_console_entry(pal(), {211, 211, 211}), grey_entries);
    EXPECT_LT(nearest_console_entry(ntsc(), {64, 64, 64}), grey_entries);
}

struct named_case {
    const char* name;
    rgb_colour colour;
    int first_hue;  // the hues (high nibbles) the pick may have
    int last_hue;
};

// Named colours land on a hue of their kind: pure red on the reds (hue 3 or 4), not salmon
// ($3a) or violet; NTSC's hues 7 ... 9 are blue, 12 ... 14 green.
constexpr named_case ntsc_named[] = {
    {"red", {255, 0, 0}, 3, 4},   {"green", {0, 255, 0}, 12, 14},  {"blue", {0, 0, 255}, 7, 9},
    {"dark red", {128, 0, 0}, 3, 4},
};

TEST(console_colour, named_colours_keep_their_hue)
{
    for (const named_case& c : ntsc_named) {
        const int value = console_value(nearest_console_entry(ntsc(), c.colour));
        EXPECT_GE(value >> 4, c.first_hue) << c.name;
        EXPECT_LE(value >> 4, c.last_hue) << c.name;
    }
    EXPECT_NE(console_value(nearest_console_entry(ntsc(), {255, 0, 0})), 0x3a);
}

TEST(console_colour, mean_colour_is_in_linear_light_weighted_by_alpha)
{
    const rgba_pixel black_white[] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    EXPECT_EQ(mean_colour(black_white), (rgb_colour{188, 188, 188}));
    const rgba_pixel with_clear[] = {{255, 0, 0, 255}, {0, 0, 255, 0}, {255, 0, 0, 255}};
    EXPECT_EQ(mean_colour(with_clear), (rgb_colour{255, 0, 0}));
    const rgba_pixel clear[] = {{9, 9, 9, 0}};
    EXPECT_FALSE(mean_colour(clear));
    EXPECT_FALSE(mean_colour({}));
}

// Black set pixels on the black background move to a grey clearly lighter; colours that
// differ enough stay.
TEST(console_colour, foreground_stays_visible)
{
    const int black = nearest_console_entry(ntsc(), {0, 0, 0});
    ASSERT_EQ(black, 0);
    const int moved = visible_foreground_entry(ntsc(), black, 0, {0, 0, 0});
    EXPECT_LT(moved, grey_entries);
    EXPECT_GE(ntsc().lab[moved].l - ntsc().lab[0].l, visible_lightness_apart);
    // The darkest grey that is far enough: no lighter than needed.
    EXPECT_LT(ntsc().lab[moved - 1].l - ntsc().lab[0].l, visible_lightness_apart);

    // Any entry on black: kept where it differs enough, else moved clearly lighter.
    for (int i = 0; i < console_palette_entries; ++i) {
        const int shown = visible_foreground_entry(ntsc(), i, 0, ntsc().rgb[i]);
        if (shown == i)
            EXPECT_GE(ciede2000(ntsc().lab[i], ntsc().lab[0]), visible_difference_least) << i;
        else
            EXPECT_GE(ntsc().lab[shown].l - ntsc().lab[0].l, visible_lightness_apart) << i;
    }

    const int white = nearest_console_entry(ntsc(), {255, 255, 255});
    EXPECT_EQ(visible_foreground_entry(ntsc(), white, 0, {255, 255, 255}), white);
    const int red = nearest_console_entry(pal(), {255, 0, 0});
    const int green = nearest_console_entry(pal(), {0, 255, 0});
    EXPECT_EQ(visible_foreground_entry(pal(), red, green, {255, 0, 0}), red);
}

}  // namespace
