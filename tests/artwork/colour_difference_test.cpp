// CIEDE2000 against the published test pairs, and the sRGB, CIELAB and luminance conversions.
#include "artwork/colour_difference.h"

#include <gtest/gtest.h>

namespace {

// Two CIELAB colours and their published difference; each one is a parameter of sharma_test.
struct sharma_pair {
    lab_colour one;
    lab_colour two;
    double difference;
};

// The 34 pairs of Table 1 of G. Sharma, W. Wu, E. N. Dalal, "The CIEDE2000 color-difference
// formula: implementation notes, supplementary test data, and mathematical observations",
// Color Research and Application 30 (1), 2005.
constexpr sharma_pair sharma_pairs[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

// The fixture holds no state of its own; it only hands each test its pair through GetParam.
class sharma_test : public testing::TestWithParam<sharma_pair> {};

// Each pair to 4 decimals, in both orders (the formula is symmetric).
TEST_P(sharma_test, matches_the_published_difference)
{
    const sharma_pair& p = GetParam();
    // The table is rounded to four decimals, so half a unit of the last one is the widest error a
    // correct result can show.
    EXPECT_NEAR(ciede2000(p.one, p.two), p.difference, 0.00005);
    // The swapped order reverses the sign of the hue difference, which matters for pairs of nearly
    // opposite hue. There a tiny step changes the branch taken: with b going from 0.0010 to 0.0011
    // the difference jumps from 7.1792 to 7.2195.
    EXPECT_NEAR(ciede2000(p.two, p.one), p.difference, 0.00005);
}

// Each pair becomes a test with its own index, so a failure points to its row and the other rows
// still run.
INSTANTIATE_TEST_SUITE_P(all_pairs, sharma_test, testing::ValuesIn(sharma_pairs));

TEST(colour_difference, srgb_round_trips_through_linear_light)
{
    // v is an int because an eight-bit counter would wrap from 255 to 0 and never end the loop.
    // The comparison is exact: converting to linear light and back must not shift a value by even
    // one step.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(linear_to_srgb(srgb_to_linear(static_cast<std::uint8_t>(v))), v);
    EXPECT_DOUBLE_EQ(srgb_to_linear(255), 1.0);
    // sRGB 188 is about half the light of white.
    EXPECT_NEAR(srgb_to_linear(188), 0.5, 0.005);
    // Light outside 0 ... 1 is clamped to the nearest end; a bare cast to eight bits would not do
    // that.
    EXPECT_EQ(linear_to_srgb(-0.5), 0);
    EXPECT_EQ(linear_to_srgb(2.0), 255);
}

// Reference values of the sRGB primaries and greys in CIELAB (D65).
TEST(colour_difference, lab_of_known_colours)
{
    // An sRGB colour with its expected CIELAB value, listed for the two ends of the grey axis, the
    // three primaries and a middle grey.
    struct known {
        rgb_colour rgb;
        lab_colour lab;
    };
    const known cases[] = {
        {{255, 255, 255}, {100.0, 0.0, 0.0}},     {{0, 0, 0}, {0.0, 0.0, 0.0}},
        {{255, 0, 0}, {53.24, 80.09, 67.20}},     {{0, 255, 0}, {87.73, -86.18, 83.18}},
        {{0, 0, 255}, {32.30, 79.19, -107.86}},   {{128, 128, 128}, {53.59, 0.0, 0.0}},
    };
    for (const known& c : cases) {
        const lab_colour lab = lab_from_srgb(c.rgb);
        // The references are rounded to two decimals, and the tolerances leave room for that and
        // for small differences in the conversion constants. a and b get twice the room of l.
        EXPECT_NEAR(lab.l, c.lab.l, 0.05);
        EXPECT_NEAR(lab.a, c.lab.a, 0.1);
        EXPECT_NEAR(lab.b, c.lab.b, 0.1);
    }
}

TEST(colour_difference, greys_have_no_chroma)
{
    // Steps of 17 reach both ends, 0 and 255 (15 x 17), in 16 greys. The bound of 1e-9 leaves room
    // for rounding error only: a white point that does not match the RGB matrix would tint every
    // grey but black.
    for (int v = 0; v < 256; v += 17)
        EXPECT_LT(lab_chroma(lab_from_srgb({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                                            static_cast<std::uint8_t>(v)})),
                  1e-9);
}

// Rec. 601 luma as Pillow's "L" conversion gives it.
TEST(colour_difference, luminance_is_rec601_luma)
{
    EXPECT_EQ(luminance(255, 255, 255), 255);
    EXPECT_EQ(luminance(0, 0, 0), 0);
    // The weights are 0.299, 0.587 and 0.114. Three different results for the primaries also show
    // that the arguments are taken in the order red, green, blue.
    EXPECT_EQ(luminance(255, 0, 0), 76);
    // 0.587 x 255 is 149.685, so 150 shows that the result is rounded and not cut off.
    EXPECT_EQ(luminance(0, 255, 0), 150);
    EXPECT_EQ(luminance(0, 0, 255), 29);
    EXPECT_EQ(luminance(100, 100, 100), 100);
    // A mixed colour adds all three parts: 33.488 + 75.136 + 16.416 = 125.04, which gives 125.
    EXPECT_EQ(luminance(112, 128, 144), 125);
}

}  // namespace
