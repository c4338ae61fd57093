// Colour distances: ratings worked out by hand for every rule, the range and memory refusals,
// and the nearest-entry search with its tie rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/core/error_codes.h"
#include "tool/startup/tool_reset.h"
#include "tool/core/tool_state.h"
#include "tool/screen/color_distance.h"

namespace {

struct rgb {
    int r, g, b;
};

// A palette of 256 entries, all (fill, fill, fill) unless set.
struct test_palette {
    std::uint8_t bytes[3 * color_distance_entries];
    explicit test_palette(int fill = 0)
    {
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(fill);
    }
    void set(int i, rgb c)
    {
        bytes[3 * i] = static_cast<std::uint8_t>(c.r);
        bytes[3 * i + 1] = static_cast<std::uint8_t>(c.g);
        bytes[3 * i + 2] = static_cast<std::uint8_t>(c.b);
    }
};

class color_distance_test : public ::testing::Test {
protected:
    void SetUp() override { tool_reset_all(); }
    void TearDown() override { tool_reset_all(); }
};

// The rating of one entry (placed at index 7) against a target.
int rate(rgb target, rgb entry, int tolerance)
{
    test_palette palette;
    palette.set(7, entry);
    int* ratings = get_distances_of_colors(target.r, target.g, target.b, palette.bytes, 7, 7, tolerance);
    if (ratings == nullptr)
        return -1;
    const int d = ratings[7];
    std::free(ratings);
    return d;
}

struct rating_case {
    const char* label;
    rgb target;
    rgb entry;
    int tolerance;
    int rating;
};

class color_ratings : public color_distance_test, public ::testing::WithParamInterface<rating_case> {};

TEST_P(color_ratings, match_the_hand_computed_value)
{
    const rating_case& c = GetParam();
    EXPECT_EQ(rate(c.target, c.entry, c.tolerance), c.rating);
}

INSTANTIATE_TEST_SUITE_P(
    rules, color_ratings,
    ::testing::Values(
        // Equal colours: both spread terms cost 6, the middle and smallest of the
        // smallest-pair rule are swapped for the entry but the low flags excuse it.
        rating_case{"equal_red", {63, 0, 0}, {63, 0, 0}, 1, 12},
        // 2 x 13^3 + 3 x 10 + 2 x 10, spreads 63 + 69 + 6, brightness 7.
        rating_case{"darker_red", {63, 0, 0}, {50, 10, 10}, 1, 4589},
        // Wrong largest component: 2 x 63^3 + 189 + 12, then (63 + 1)^3.
        rating_case{"green_for_red", {63, 0, 0}, {0, 63, 0}, 1, 762439},
        // Near white, both flat: 90 bounded to 5 x 0 + 13.
        rating_case{"white_grey60", {63, 63, 63}, {60, 60, 60}, 2, 13},
        // Near white but the entry is not flat: no bound; green largest costs (0 + 1)^3.
        rating_case{"white_unflat", {63, 63, 63}, {62, 63, 61}, 2, 22},
        // Near black needs no flatness.
        rating_case{"black_grey3", {0, 0, 0}, {3, 3, 3}, 2, 13},
        rating_case{"black_unflat", {0, 0, 0}, {2, 1, 0}, 2, 13},
        // Flat target, entry with high and low flags but not flat: (0 + 1)^3 for the largest.
        rating_case{"grey45_unflat", {45, 45, 45}, {44, 46, 45}, 2, 18},
        // Near-white factor by distance from white: target 12 from white, entry 48 (k 5) or
        // 75 (k 6), bound k x (189 - 183) + 13.
        rating_case{"white_factor5", {61, 61, 61}, {59, 59, 59}, 1, 43},
        rating_case{"white_factor6", {61, 61, 61}, {58, 58, 58}, 1, 49},
        // Near-black factor 6 (entry 128 from black); at 192 the rule no longer applies.
        rating_case{"black_factor6", {4, 4, 4}, {8, 8, 0}, 1, 85},
        rating_case{"black_outside", {4, 4, 4}, {8, 8, 8}, 1, 172},
        // Tolerance 0 leaves every flag of the target clear, so the swapped orders of entries
        // under the target's own tie rule cost: all equal (green largest) 1; largest pair with
        // the same smallest (green largest, red middle) 1 + 30^2.
        rating_case{"all_equal_swapped", {10, 10, 10}, {10, 10, 10}, 0, 13},
        rating_case{"largest_pair_swapped", {40, 40, 10}, {40, 40, 10}, 0, 913},
        // With tolerance 1 the high flags excuse that swap.
        rating_case{"largest_pair_high", {40, 40, 10}, {40, 40, 10}, 1, 12},
        // Components are taken modulo 256.
        rating_case{"modulo_256", {63 + 256, 256, -256}, {50, 10, 10}, 1, 4589}),
    [](const ::testing::TestParamInfo<rating_case>& info) { return std::string(info.param.label); });

TEST_F(color_distance_test, array_holds_end_plus_one_ratings_at_their_indices)
{
    test_palette palette(63);
    palette.set(3, {63, 0, 0});
    palette.set(5, {50, 10, 10});
    int* ratings = get_distances_of_colors(63, 0, 0, palette.bytes, 3, 5, 1);
    ASSERT_NE(ratings, nullptr);
    EXPECT_EQ(ratings[3], 12);
    EXPECT_EQ(ratings[4], rate({63, 0, 0}, {63, 63, 63}, 1));
    EXPECT_EQ(ratings[5], 4589);
    std::free(ratings);
}

struct range_case {
    const char* label;
    int start;
    int end;
};

class color_distance_ranges : public color_distance_test,
                              public ::testing::WithParamInterface<range_case> {};

TEST_P(color_distance_ranges, are_refused_with_status_1)
{
    const range_case& c = GetParam();
    test_palette palette;
    tool_state.pcx_status = 0;
    ::testing::internal::CaptureStdout();
    int* ratings = get_distances_of_colors(1, 2, 3, palette.bytes, c.start, c.end, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "startwert fehler!\nget_distances_of_colors(..)");
    EXPECT_EQ(ratings, nullptr);
    EXPECT_EQ(tool_state.pcx_status, 1);

    // The search answers 0 even when entry 0 is far from the target.
    palette.set(200, {1, 2, 3});
    tool_state.pcx_status = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nearest_palette_index(1, 2, 3, palette.bytes, c.start, c.end, 1), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "startwert fehler!\nget_distances_of_colors(..)");
    EXPECT_EQ(tool_state.pcx_status, 1);
}

INSTANTIATE_TEST_SUITE_P(bad, color_distance_ranges,
                         ::testing::Values(range_case{"start_below_0", -1, 10},
                                           range_case{"end_256", 0, 256},
                                           range_case{"end_below_start", 10, 9}),
                         [](const ::testing::TestParamInfo<range_case>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(color_distance_test, last_entry_alone_is_a_valid_range)
{
    test_palette palette(63);
    palette.set(255, {0, 0, 0});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nearest_palette_index(0, 0, 0, palette.bytes, 255, 255, 1), 255);
    EXPECT_EQ(nearest_palette_index(0, 0, 0, palette.bytes, 0, 255, 1), 255);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(color_distance_test, no_memory_is_refused_with_300)
{
    color_distance_state.allocate = [](std::size_t) -> void* { return nullptr; };
    test_palette palette;
    palette.set(9, {1, 2, 3});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(get_distances_of_colors(1, 2, 3, palette.bytes, 0, 255, 1), nullptr);
    EXPECT_EQ(tool_state.pcx_status, GENERIC_MEMORY_NOT_AVAILABLE);
    tool_state.pcx_status = 0;
    EXPECT_EQ(nearest_palette_index(1, 2, 3, palette.bytes, 0, 255, 1), 0);
    EXPECT_EQ(tool_state.pcx_status, GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\nspeicher fehler!\nget_distances_of_colors(..)\nspeicher fehler!\nget_distances_of_colors(..)");
}

TEST_F(color_distance_test, nearest_keeps_the_lowest_index_among_equal_ratings)
{
    test_palette palette(0);
    palette.set(40, {50, 10, 10});
    palette.set(90, {63, 0, 0});
    palette.set(120, {63, 0, 0});
    palette.set(200, {63, 0, 0});
    EXPECT_EQ(nearest_palette_index(63, 0, 0, palette.bytes, 0, 255, 1), 90);
    EXPECT_EQ(nearest_palette_index(63, 0, 0, palette.bytes, 100, 255, 1), 120);
    EXPECT_EQ(nearest_palette_index(63, 0, 0, palette.bytes, 0, 89, 1), 40);
    // All 256 entries equal: the first of the range wins.
    test_palette flat(33);
    EXPECT_EQ(nearest_palette_index(63, 0, 0, flat.bytes, 0, 255, 1), 0);
    EXPECT_EQ(nearest_palette_index(63, 0, 0, flat.bytes, 17, 255, 1), 17);
}

TEST_F(color_distance_test, pcx_status_is_left_alone_by_a_search_that_succeeds)
{
    test_palette palette;
    tool_state.pcx_status = 801;
    EXPECT_EQ(nearest_palette_index(0, 0, 0, palette.bytes, 0, 255, 1), 0);
    EXPECT_EQ(tool_state.pcx_status, 801);
}

}  // namespace
