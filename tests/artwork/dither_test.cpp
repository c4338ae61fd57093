// The on/off decision: plain threshold, error diffusion and the ordered dither.
#include "artwork/dither.h"

#include <gtest/gtest.h>

#include <cmath>

#include "artwork/threshold.h"
#include "tests/artwork/artwork_pictures.h"

namespace {

// The largest difference, over the 8 x 8 blocks, between a block's mean luminance and the
// mean of its decisions as 0 or 255.
double worst_block_error(const rgba_picture& picture, const std::vector<std::uint8_t>& bright)
{
    double worst = 0.0;
    for (int by = 0; by + 8 <= picture.height; by += 8)
        for (int bx = 0; bx + 8 <= picture.width; bx += 8) {
            double source = 0.0;
            double decided = 0.0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    source += picture.at(x, y).r;
                    decided += bright[static_cast<std::size_t>(y) * picture.width + x] ? 255.0 : 0.0;
                }
            worst = std::max(worst, std::fabs(source - decided) / 64.0);
        }
    return worst;
}

TEST(dither, plain_threshold_sets_above_the_level)
{
    const rgba_picture picture = drawn_picture(4, 1, [](int x, int) { return grey(99 + x); });
    const std::vector<std::uint8_t> bright =
        bright_decisions(picture, luminance_plane(picture), 100, dither_kind::none);
    EXPECT_EQ(bright, (std::vector<std::uint8_t>{0, 0, 1, 1}));
}

// Bayer: a flat 50 % grey sets exactly the eight lower entries of the matrix in every 4 x 4 tile.
TEST(dither, ordered_dither_of_half_grey_is_the_bayer_pattern)
{
    const rgba_picture picture = drawn_picture(16, 12, [](int, int) { return grey(128); });
    const std::vector<std::uint8_t> bright =
        bright_decisions(picture, luminance_plane(picture), 127, dither_kind::ordered);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(bright[y * 16 + x], bayer_4x4[y % 4][x % 4] < 8 ? 1 : 0) << x << "," << y;
}

struct spread_case {
    dither_kind kind;
    double block_error_most;  // luminance units (0 ... 255)
    int flat_share_most;      // set pixels of 1024 away from a quarter
};

// Atkinson passes on only 6/8 of the error, so it loses part of the darkest and lightest
// tones: a quarter grey comes out near a fifth.
constexpr spread_case spread_cases[] = {
    {dither_kind::floyd_steinberg, 25.5, 10},
    {dither_kind::atkinson, 32.0, 80},
    {dither_kind::ordered, 25.5, 0},
};

class diffusion_test : public testing::TestWithParam<spread_case> {};

// A horizontal and a vertical gradient keep every 8 x 8 block's brightness (within 10 % for
// Floyd-Steinberg and the ordered dither).
TEST_P(diffusion_test, gradients_keep_block_means)
{
    const rgba_picture across = drawn_picture(64, 64, [](int x, int) { return grey(x * 255 / 63); });
    const rgba_picture down = drawn_picture(64, 64, [](int, int y) { return grey(y * 255 / 63); });
    for (const rgba_picture* picture : {&across, &down}) {
        const std::vector<std::uint8_t> bright =
            bright_decisions(*picture, luminance_plane(*picture), 127, GetParam().kind);
        EXPECT_LE(worst_block_error(*picture, bright), GetParam().block_error_most);
    }
}

// A flat quarter grey becomes a quarter of the pixels set, spread out rather than in clumps.
TEST_P(diffusion_test, flat_grey_becomes_a_spread_share)
{
    const rgba_picture picture = drawn_picture(32, 32, [](int, int) { return grey(64); });
    const std::vector<std::uint8_t> bright =
        bright_decisions(picture, luminance_plane(picture), 127, GetParam().kind);
    int set = 0;
    int set_neighbours = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            set += bright[y * 32 + x];
            if (x > 0)
                set_neighbours += bright[y * 32 + x] && bright[y * 32 + x - 1];
        }
    EXPECT_NEAR(set, 1024 / 4, GetParam().flat_share_most);
    EXPECT_LT(set_neighbours, set / 8);
}

INSTANTIATE_TEST_SUITE_P(kinds, diffusion_test, testing::ValuesIn(spread_cases));

// Transparent pixels are never bright and take no error: the opaque half decides as if alone.
TEST(dither, transparent_pixels_stay_out)
{
    const rgba_picture mixed = drawn_picture(16, 16, [](int x, int y) { return grey(100 + 3 * y, x < 8 ? 0 : 255); });
    const rgba_picture alone = drawn_picture(8, 16, [](int, int y) { return grey(100 + 3 * y); });
    for (const dither_kind kind : {dither_kind::floyd_steinberg, dither_kind::atkinson}) {
        const std::vector<std::uint8_t> m = bright_decisions(mixed, luminance_plane(mixed), 127, kind);
        const std::vector<std::uint8_t> a = bright_decisions(alone, luminance_plane(alone), 127, kind);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(m[y * 16 + x], 0);
                EXPECT_EQ(m[y * 16 + 8 + x], a[y * 8 + x]) << x << "," << y;
            }
    }
}

}  // namespace
