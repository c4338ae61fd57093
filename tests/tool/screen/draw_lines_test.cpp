// Solid and anti-aliased lines through the screen driver's entries, in every screen variant.
#include <map>
#include <vector>

#include "tests/tool/screen/draw_fixture.h"

namespace {

using draw_lines_test = draw_test;

struct line_case {
    const char* name;
    int x1, y1, x2, y2;
    pixel_set expected;
};

const std::vector<line_case> line_cases = {
    {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"shallow_reversed", 4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"shallow_rising", 0, 2, 4, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
    // The steep branch steps on an error of exactly 0.
    {"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
    {"steep_reversed", 2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
    {"steep_leftwards", 2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
    {"diagonal", 5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
    {"single_pixel", 7, 9, 7, 9, {{7, 9}}},
    {"vertical", 3, 12, 3, 9, {{3, 9}, {3, 10}, {3, 11}, {3, 12}}},
    {"horizontal", 12, 3, 9, 3, {{9, 3}, {10, 3}, {11, 3}, {12, 3}}},
};

TEST_P(draw_lines_test, solid_lines_set_exactly_their_pixels)
{
    for (const line_case& c : line_cases) {
        clear_screen();
        screen_driver.draw_line(c.x1 + 100, c.y1 + 100, c.x2 + 100, c.y2 + 100, 3);
        pixel_set expected;
        for (auto [x, y] : c.expected)
            expected.insert({x + 100, y + 100});
        EXPECT_EQ(drawn(), expected) << c.name;
        EXPECT_EQ(pixels_of(3), expected) << c.name;
    }
}

TEST_P(draw_lines_test, long_line_ends_on_both_end_points)
{
    screen_driver.draw_line(0, 479, 639, 0, 5);
    EXPECT_EQ(at(0, 479), 5);
    EXPECT_EQ(at(639, 0), 5);
    const pixel_set got = drawn();
    EXPECT_EQ(got.size(), 640u);  // shallow: one pixel per column
    for (auto [x, y] : got)
        EXPECT_NEAR(y, 479.0 - x * 479.0 / 639.0, 0.5001);
}

using colour_map = std::map<std::pair<int, int>, int>;

struct shaded_case {
    const char* name;
    int x1, y1, x2, y2, base, shades;
    colour_map expected;
};

const std::vector<shaded_case> shaded_cases = {
    // Shallow: f starts at 2, B = 2, wraps at 4; the neighbour is one row up.
    {"shallow", 10, 10, 14, 12, 16, 4,
     {{{10, 10}, 18}, {{10, 9}, 18}, {{11, 11}, 16}, {{11, 10}, 20}, {{12, 11}, 18},
      {{12, 10}, 18}, {{13, 12}, 16}, {{13, 11}, 20}, {{14, 12}, 18}, {{14, 11}, 18}}},
    // Steep: the neighbour is one column to the left.
    {"steep", 12, 14, 10, 10, 16, 4,
     {{{10, 10}, 18}, {{9, 10}, 18}, {{11, 11}, 16}, {{10, 11}, 20}, {{11, 12}, 18},
      {{10, 12}, 18}, {{12, 13}, 16}, {{11, 13}, 20}, {{12, 14}, 18}, {{11, 14}, 18}}},
    // So flat that B would be 0: the fraction counts in 2048ths (B = 819, starts at 4096,
    // wraps at 8192).
    {"flat", 100, 50, 110, 51, 32, 4,
     {{{100, 50}, 34}, {{100, 49}, 34}, {{101, 50}, 34}, {{101, 49}, 34}, {{102, 50}, 34},
      {{102, 49}, 34}, {{103, 50}, 35}, {{103, 49}, 33}, {{104, 50}, 35}, {{104, 49}, 33},
      {{105, 50}, 35}, {{105, 49}, 33}, {{106, 51}, 32}, {{106, 50}, 36}, {{107, 51}, 32},
      {{107, 50}, 36}, {{108, 51}, 33}, {{108, 50}, 35}, {{109, 51}, 33}, {{109, 50}, 35},
      {{110, 51}, 33}, {{110, 50}, 35}}},
    // Lines along the axes are solid in base + shades.
    {"vertical", 20, 30, 20, 27, 40, 6,
     {{{20, 27}, 46}, {{20, 28}, 46}, {{20, 29}, 46}, {{20, 30}, 46}}},
    {"horizontal", 22, 30, 20, 30, 40, 6, {{{20, 30}, 46}, {{21, 30}, 46}, {{22, 30}, 46}}},
    // An x end point 0 of a steep line moves to 1, so its neighbour column 0 exists: minor
    // 1 ... 2 over 8 rows gives B = 1024 in 2048ths, wrapping after four rows.
    {"steep_from_column_0", 0, 0, 2, 8, 16, 4,
     {{{1, 0}, 18}, {{0, 0}, 18}, {{1, 1}, 18}, {{0, 1}, 18}, {{1, 2}, 19}, {{0, 2}, 17},
      {{1, 3}, 19}, {{0, 3}, 17}, {{2, 4}, 16}, {{1, 4}, 20}, {{2, 5}, 16}, {{1, 5}, 20},
      {{2, 6}, 17}, {{1, 6}, 19}, {{2, 7}, 17}, {{1, 7}, 19}, {{2, 8}, 18}, {{1, 8}, 18}}},
};

TEST_P(draw_lines_test, shaded_lines_blend_over_the_palette_ramp)
{
    for (const shaded_case& c : shaded_cases) {
        clear_screen();
        screen_driver.draw_shaded_line(c.x1, c.y1, c.x2, c.y2, c.base, c.shades);
        colour_map got;
        for (auto p : drawn())
            got[p] = at(p.first, p.second);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_P(draw_lines_test, shaded_line_without_shades_is_a_solid_line)
{
    screen_driver.draw_shaded_line(100, 100, 104, 102, 9, 0);
    EXPECT_EQ(pixels_of(9), (pixel_set{{100, 100}, {101, 100}, {102, 101}, {103, 101}, {104, 102}}));
}

INSTANTIATE_TEST_SUITE_P(variants, draw_lines_test, ::testing::ValuesIn(screen_variants_under_test),
                         variant_name);

}  // namespace
