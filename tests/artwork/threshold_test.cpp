// Otsu's level, the border and the border's side.
#include "artwork/threshold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/artwork/artwork_pictures.h"

namespace {

// Two separate peaks: every level between them splits alike; the middle one is taken.
TEST(otsu, bimodal_histogram_splits_between_the_peaks)
{
    level_histogram histogram{};
    histogram[40] = 300;
    histogram[200] = 100;
    // A level belongs to the lower side, so 40 is the first level that parts the peaks and 199 the
    // last; the middle is 239 / 2 = 119 in whole numbers.
    EXPECT_EQ(otsu_level(histogram), (40 + 199) / 2);
}

// Two overlapping bell curves of equal width and weight at 60 and 180 split near 120; an
// unequal pair moves the level toward the smaller, wider one's side.
TEST(otsu, overlapping_peaks)
{
    level_histogram histogram{};
    // The cast drops fractions, so the counts are 0 from 113 to 127, where both curves fall below
    // 1. Levels 112 ... 127 therefore split alike, with their middle at 119.
    for (int v = 0; v < 256; ++v)
        histogram[v] = static_cast<std::uint32_t>(1000 * (std::exp(-std::pow((v - 60) / 20.0, 2)) +
                                                          std::exp(-std::pow((v - 180) / 20.0, 2))));
    const std::optional<int> level = otsu_level(histogram);
    ASSERT_TRUE(level);
    EXPECT_NEAR(*level, 120, 2);
}

TEST(otsu, no_level_for_one_value_or_none)
{
    level_histogram histogram{};
    EXPECT_FALSE(otsu_level(histogram));
    // With a single value, one side of every split is empty, however many pixels hold it.
    histogram[77] = 50;
    EXPECT_FALSE(otsu_level(histogram));
    // One pixel of a second value is enough: levels 0 ... 76 now part 0 from 77, and their middle
    // is 38.
    histogram[0] = 1;
    EXPECT_EQ(otsu_level(histogram), 76 / 2);
}

TEST(threshold, histogram_leaves_out_transparent_pixels)
{
    const rgba_picture picture =
        drawn_picture(4, 1, [](int x, int) { return x < 2 ? grey(10, 255) : grey(250, x == 2 ? 127 : 128); });
    const level_histogram histogram = covered_luminance_histogram(picture, luminance_plane(picture));
    EXPECT_EQ(histogram[10], 2u);
    EXPECT_EQ(histogram[250], 1u);
}

// The count is 2 * (width + height) - 4 when both sides exceed 1, as 2 * 314 - 4 = 624 for 40 x
// 274; a single row or column is all border.
struct border_case {
    int width;
    int height;
    std::size_t count;
};

class border_test : public testing::TestWithParam<border_case> {};

// Every edge pixel once, nothing inside.
TEST_P(border_test, each_edge_pixel_once)
{
    const border_case& c = GetParam();
    const std::vector<std::size_t> border = border_indices(c.width, c.height);
    EXPECT_EQ(border.size(), c.count);
    // Corners belong to two edges, so a repeated index would shrink the set.
    const std::set<std::size_t> unique(border.begin(), border.end());
    EXPECT_EQ(unique.size(), border.size());
    for (const std::size_t i : border) {
        const int x = static_cast<int>(i % c.width);
        const int y = static_cast<int>(i / c.width);
        EXPECT_TRUE(x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1);
        // The remainder keeps x in range for any index, but y needs its own bound.
        EXPECT_LT(y, c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(sizes, border_test,
                         testing::Values(border_case{1, 1, 1}, border_case{5, 1, 5}, border_case{1, 5, 5},
                                         border_case{2, 2, 4}, border_case{3, 3, 8}, border_case{40, 274, 624}));

// The side is the border's majority, not the top-left pixel's.
TEST(threshold, border_side_is_the_majority)
{
    rgba_picture picture = drawn_picture(6, 6, [](int, int) { return grey(230); });
    picture.at(0, 0) = grey(0);
    picture.at(5, 5) = grey(0);
    const std::vector<std::uint8_t> plane = luminance_plane(picture);
    EXPECT_TRUE(border_is_bright(picture, plane, 100));
    // Top and bottom rows make 12 of the 20 border pixels dark, and the next one makes 13. The
    // plane is computed again below because the earlier one holds the old luminance.
    for (int x = 0; x < 6; ++x)
        picture.at(x, 0) = picture.at(x, 5) = grey(0);
    picture.at(0, 1) = grey(0);
    EXPECT_FALSE(border_is_bright(picture, luminance_plane(picture), 100));
}

TEST(threshold, transparent_border_makes_a_cut_out)
{
    rgba_picture picture = drawn_picture(4, 4, [](int x, int y) {
        return (x == 0 || y == 0 || x == 3 || y == 3) ? grey(255, 0) : grey(255);
    });
    EXPECT_TRUE(border_is_transparent(picture));
    // The border pixels are white but have alpha 0, so their colour does not make the border
    // bright.
    EXPECT_FALSE(border_is_bright(picture, luminance_plane(picture), 100));
    // Now 8 of the 12 border pixels are opaque; the four left transparent at the sides are not
    // enough.
    for (int x = 0; x < 4; ++x)
        picture.at(x, 0).a = picture.at(x, 3).a = 255;
    EXPECT_FALSE(border_is_transparent(picture));
}

// A cut-out's coverage level: Otsu's over its alphas, at most 127; 127 for any other picture.
TEST(threshold, coverage_level_keeps_faint_strokes)
{
    struct coverage_case {
        const char* what;
        std::vector<int> inside;  // the alphas of the inside pixels, repeated over them
        bool transparent_border;
        int level_least;  // the level lies in least ... most
        int level_most;
    };
    const coverage_case cases[] = {
        {"opaque border", {10, 40}, false, 127, 127},
        {"sprite of alpha 0 and 255", {255}, true, 127, 127},
        {"faint strokes of a fit", {0, 0, 3, 30, 35, 40}, true, 3, 29},
        {"soft edge of a solid shape", {200, 255, 255, 255}, true, 64, 127},
    };
    for (const coverage_case& c : cases) {
        const std::size_t n = c.inside.size();
        const rgba_picture picture = drawn_picture(10, 10, [&](int x, int y) {
            const bool edge = x == 0 || y == 0 || x == 9 || y == 9;
            if (edge)
                return grey(0, c.transparent_border ? 0 : 255);
            return grey(0, c.inside[static_cast<std::size_t>(x + y) % n]);
        });
        const int level = coverage_level(picture);
        EXPECT_GE(level, c.level_least) << c.what;
        EXPECT_LE(level, c.level_most) << c.what;
    }
}

}  // namespace
