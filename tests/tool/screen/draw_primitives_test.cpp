// Runs, frames, rectangles, bevels, saved frames and circles, in every screen variant.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/tool/screen/draw_fixture.h"
#include "tool/core/error_codes.h"

namespace {

using draw_primitives_test = draw_test;

pixel_set rectangle(int x, int y, int w, int h)
{
    pixel_set s;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            s.insert({i, j});
    return s;
}

TEST_P(draw_primitives_test, frame_covers_both_corners_inclusive)
{
    draw_frame(10, 10, 5, 3, 4);
    pixel_set expected;
    for (int x = 10; x <= 14; ++x) {
        expected.insert({x, 10});
        expected.insert({x, 13});
    }
    for (int y = 10; y <= 13; ++y) {
        expected.insert({10, y});
        expected.insert({15, y});
    }
    EXPECT_EQ(expected.size(), 16u);
    EXPECT_EQ(pixels_of(4), expected);
    EXPECT_EQ(drawn(), expected);
}

TEST_P(draw_primitives_test, hline_is_length_pixels_and_vline_length_plus_one)
{
    draw_hline(20, 30, 4, 7);
    draw_vline(50, 60, 3, 9);
    EXPECT_EQ(pixels_of(7), rectangle(20, 30, 4, 1));
    EXPECT_EQ(pixels_of(9), rectangle(50, 60, 1, 4));
    draw_hline(20, 31, 0, 7);
    draw_vline(50, 70, -1, 9);
    EXPECT_EQ(drawn().size(), 8u);
}

TEST_P(draw_primitives_test, fill_rect_and_clear_screen)
{
    fill_rect(100, 200, 30, 5, 0x1FE);  // only the low 8 bits of a colour are written
    EXPECT_EQ(pixels_of(0xFE), rectangle(100, 200, 30, 5));
    EXPECT_EQ(drawn(), rectangle(100, 200, 30, 5));
    fill_rect_raw(0, 0, 640, 480, 3);
    EXPECT_EQ(pixels_of(3), rectangle(0, 0, 640, 480));
    clear_screen();
    EXPECT_TRUE(drawn().empty());
}

// Counts the block copies of single-colour runs and forwards them to the real entry.
int run_copies = 0;
std::uint16_t longest_run = 0;
void (*real_copy_line_raw)(std::uint16_t, std::uint16_t, const std::uint8_t*, std::uint16_t) = nullptr;
void counting_copy_line_raw(std::uint16_t x, std::uint16_t y, const std::uint8_t* p, std::uint16_t n)
{
    ++run_copies;
    longest_run = std::max(longest_run, n);
    real_copy_line_raw(x, y, p, n);
}

TEST_P(draw_primitives_test, single_colour_runs_are_one_block_copy_per_row)
{
    real_copy_line_raw = screen_driver.copy_line_raw;
    screen_driver.copy_line_raw = counting_copy_line_raw;
    run_copies = 0;
    longest_run = 0;
    fill_rect(0, 0, 640, 480, 5);
    EXPECT_EQ(run_copies, 480);
    EXPECT_EQ(longest_run, 640);
    run_copies = 0;
    draw_hline(3, 3, 600, 6);
    EXPECT_EQ(run_copies, 1);
    screen_driver.copy_line_raw = real_copy_line_raw;
    EXPECT_EQ(pixels_of(5).size(), 640u * 480u - 600u);
}

TEST_P(draw_primitives_test, bevel_rings_overlap_in_drawing_order)
{
    const int light = 1;
    const int dark = 2;
    draw_bevel(10, 20, 6, 4, light, dark, 0);
    EXPECT_TRUE(drawn().empty());

    draw_bevel(10, 20, 6, 4, light, dark, 1);
    // Top x 10..14 light, bottom x 10..14 dark, left column light, right column x 15 dark.
    const char* one_ring[] = {
        "111112",
        "1....2",
        "1....2",
        "122222",
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i) {
            const char c = one_ring[j][i];
            EXPECT_EQ(at(10 + i, 20 + j), c == '.' ? 0 : c - '0') << i << "," << j;
        }
    EXPECT_EQ(drawn().size(), 16u);

    clear_screen();
    draw_bevel(10, 20, 6, 4, light, dark, 2);
    // Ring 1: top row 21 from x 10 for 4 pixels, bottom row 22 from x 11 for 4, left column
    // x 11 rows 20..22, right column x 14 rows 21..23.
    const char* two_rings[] = {
        "111112",
        "111122",
        "112222",
        "122222",
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(at(10 + i, 20 + j), two_rings[j][i] - '0') << i << "," << j;
    EXPECT_EQ(drawn(), rectangle(10, 20, 6, 4));
}

TEST_P(draw_primitives_test, saved_frame_gives_back_every_covered_pixel)
{
    // A pattern under and around the frame.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            screen_driver.set_pixel_raw(x, y, 1 + (x * 7 + y * 13) % 200);
    std::vector<std::uint8_t> before(memory, memory + memory_size);

    frame_record* record = save_frame(10, 15, 20, 30, 250);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->x, 10);
    EXPECT_EQ(record->height, 30);
    EXPECT_EQ(pixels_of(250).size(), 100u);  // rows of 20, columns of 31 sharing two corners
    EXPECT_EQ(at(30, 45), 250);

    tool_state.print_mode = 1;  // restoring is opaque whatever print_mode says
    tool_state.back_color = at(10, 15);
    EXPECT_EQ(restore_frame(record), 0);
    EXPECT_EQ(tool_state.print_mode, 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), memory));
}

TEST_P(draw_primitives_test, restore_frame_of_null_is_no_rectangle)
{
    EXPECT_EQ(restore_frame(nullptr), VESA_NO_RECTANGLE);
}

int allocations_left = 0;
void* failing_allocate(std::size_t size)
{
    return allocations_left-- > 0 ? std::malloc(size) : nullptr;
}

TEST_P(draw_primitives_test, save_frame_without_memory_draws_nothing)
{
    for (int granted : {0, 1}) {  // the record or the pixel block fails
        allocations_left = granted;
        drawing_state.allocate = failing_allocate;
        tool_state.last_error = 0;
        EXPECT_EQ(save_frame(10, 10, 5, 5, 3), nullptr);
        EXPECT_EQ(tool_state.last_error, GENERIC_MEMORY_NOT_AVAILABLE);
        EXPECT_TRUE(drawn().empty());
    }
}

int pixel_writes = 0;
void (*real_set_pixel_raw)(std::uint16_t, std::uint16_t, int) = nullptr;
void counting_set_pixel_raw(std::uint16_t x, std::uint16_t y, int colour)
{
    ++pixel_writes;
    real_set_pixel_raw(x, y, colour);
}

TEST_P(draw_primitives_test, circle_plots_every_65536_over_8_radius_th_angle)
{
    real_set_pixel_raw = screen_driver.set_pixel_raw;
    screen_driver.set_pixel_raw = counting_set_pixel_raw;
    const struct {
        int radius;
        int points;
    } cases[] = {{1, 8}, {2, 16}, {3, 25}, {100, 810}};  // step 81
    for (auto c : cases) {
        pixel_writes = 0;
        draw_circle(320, 240, c.radius, 1);
        EXPECT_EQ(pixel_writes, c.points) << c.radius;
    }
    screen_driver.set_pixel_raw = real_set_pixel_raw;
}

TEST_P(draw_primitives_test, circle_of_radius_one_plots_eight_angles)
{
    draw_circle(100, 100, 1, 6);
    const pixel_set got = pixels_of(6);
    // The eight angles land on these points (the one at 90 degrees on (100, 101) or, with the
    // table's last bit, on the centre).
    for (auto p : pixel_set{{101, 100}, {100, 100}, {99, 100}, {99, 99}, {100, 99}})
        EXPECT_TRUE(got.count(p)) << p.first << "," << p.second;
    for (auto p : got)
        EXPECT_TRUE(std::abs(p.first - 100) <= 1 && std::abs(p.second - 100) <= 1);
    EXPECT_LE(got.size(), 6u);
}

TEST_P(draw_primitives_test, circle_of_radius_8192_plots_every_angle)
{
    // Centre far to the left: the arc through the screen is the part near angle 0, where
    // neighbouring angles are 0.79 pixels apart, so only a step of 1 leaves no row empty.
    draw_circle(300 - 8192, 240, 8192, 8);
    std::vector<int> per_row(480, 0);
    for (auto [x, y] : drawn()) {
        ASSERT_LT(y, 480);
        ++per_row[y];
        // Within a pixel of the true circle.
        const double dx = x - (300.0 - 8192);
        const double dy = y - 240.0;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 8192.0, 1.5);
    }
    for (int y = 0; y < 480; ++y)
        ASSERT_GT(per_row[y], 0) << "row " << y;
    EXPECT_EQ(at(300, 240), 8);
}

TEST_P(draw_primitives_test, circles_of_other_radii_stay_close_to_the_circle)
{
    draw_circle(320, 240, 50, 9);
    const pixel_set got = pixels_of(9);
    EXPECT_GE(got.size(), 250u);  // about 8 x 50 points, some on the same pixel
    for (auto [x, y] : got) {
        const double r = std::hypot(x - 320.0, y - 240.0);
        EXPECT_NEAR(r, 50.0, 1.5);
    }
    EXPECT_TRUE(got.count({370, 240}));
    EXPECT_EQ(draw_circle(320, 240, 0, 9), 0);  // no points, and no division by zero
}

TEST_P(draw_primitives_test, trig_tables_hold_fixed_point_sine_and_cosine)
{
    build_trig_tables();
    ASSERT_EQ(tool_state.trig_tables_built, 1);
    const auto& t = trig_tables;
    EXPECT_EQ(t.sine_table[0], 0);
    EXPECT_EQ(t.cosine_table[0], 65536);
    EXPECT_NEAR(t.sine_table[16384], 65536, 1);
    EXPECT_NEAR(t.cosine_table[16384], 0, 1);
    EXPECT_NEAR(t.sine_table[8192], 46340, 1);  // 65536 x sin 45 degrees = 46340.95
    EXPECT_NEAR(t.cosine_table[32768], -65536, 1);
    EXPECT_NEAR(t.sine_table[65535], -6, 1);  // just below 360 degrees
}

// Shapes crossing the screen's edges are drawn where they are visible; nothing wraps into the
// next row and nothing lands in the video memory below the screen.
TEST_P(draw_primitives_test, shapes_across_the_edges_are_clipped_to_the_screen)
{
    draw_hline(600, 5, 100, 1);
    EXPECT_EQ(pixels_of(1), rectangle(600, 5, 40, 1));
    draw_hline(-10, 6, 15, 2);
    EXPECT_EQ(pixels_of(2), rectangle(0, 6, 5, 1));
    draw_vline(7, 470, 50, 3);
    EXPECT_EQ(pixels_of(3), rectangle(7, 470, 1, 10));
    fill_rect(630, 475, 50, 50, 4);
    EXPECT_EQ(pixels_of(4), rectangle(630, 475, 10, 5));
    fill_rect(-5, -5, 10, 10, 5);
    EXPECT_EQ(pixels_of(5), rectangle(0, 0, 5, 5));
    draw_frame(620, 460, 40, 40, 6);
    EXPECT_EQ(pixels_of(6), [] {
        pixel_set s = rectangle(620, 460, 20, 1);
        for (auto p : rectangle(620, 460, 1, 20))
            s.insert(p);
        return s;
    }());
    screen_driver.draw_line(630, 100, 700, 110, 7);
    for (auto [x, y] : pixels_of(7))
        EXPECT_TRUE(x >= 630 && y >= 100 && y <= 102) << x << "," << y;
    screen_driver.draw_line(-20, 200, 20, 210, 8);
    for (auto [x, y] : pixels_of(8))
        EXPECT_TRUE(x <= 20 && y >= 205 && y <= 210) << x << "," << y;
    draw_circle(635, 475, 20, 9);
    draw_bevel(630, 470, 30, 30, 10, 11, 3);
    for (auto [x, y] : drawn())
        ASSERT_TRUE(x < 640 && y < 480) << x << "," << y;

    frame_record* record = save_frame(600, 450, 100, 100, 12);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(restore_frame(record), 0);
    EXPECT_TRUE(pixels_of(12).empty());
}

int cursor_draws = 0;
void counting_draw_cursor() { ++cursor_draws; }

// With the mouse cursor active, compound drawing takes it away and puts it back once; runs
// only when they touch it; the raw text entry not at all.
TEST_P(draw_primitives_test, drawing_brackets_the_mouse_cursor)
{
    screen_driver.mouse_active = 1;
    screen_driver.cursor_x = 100;
    screen_driver.cursor_y = 100;
    screen_driver.mouse_x = 100;  // where update_cursor puts it back
    screen_driver.mouse_y = 100;
    screen_driver.draw_cursor = counting_draw_cursor;
    font_state.default_font.glyphs['A'] = glyph{static_cast<std::uint8_t*>(std::calloc(1, 1)), 1, 1, 0};
    const struct {
        const char* name;
        void (*draw)();
        int hides;
    } cases[] = {
        {"draw_line", [] { screen_driver.draw_line(300, 300, 310, 305, 1); }, 1},
        {"draw_shaded_line", [] { screen_driver.draw_shaded_line(300, 300, 310, 305, 1, 4); }, 1},
        {"draw_circle", [] { draw_circle(300, 300, 5, 1); }, 1},
        {"draw_text", [] { screen_driver.draw_text(0, 0, 300, 300, 10, 10, "A"); }, 1},
        {"draw_text_raw", [] { screen_driver.draw_text_raw(0, 0, 300, 300, 10, 10, "A"); }, 0},
        {"fill_rect_away", [] { fill_rect(300, 300, 5, 5, 1); }, 0},
        {"fill_rect_over", [] { fill_rect(95, 95, 10, 10, 1); }, 1},
        {"fill_rect_raw_over", [] { fill_rect_raw(95, 95, 10, 10, 1); }, 0},
        {"frame_over", [] { draw_frame(90, 90, 20, 20, 1); }, 1},  // the columns' hides nest inside
        {"bevel_over", [] { draw_bevel(95, 95, 10, 10, 1, 2, 2); }, 1},
        {"saved_frame", [] { restore_frame(save_frame(300, 300, 5, 5, 1)); }, 2},
    };
    for (const auto& c : cases) {
        cursor_draws = 0;
        c.draw();
        EXPECT_EQ(cursor_draws, c.hides) << c.name;
        EXPECT_EQ(cursor_protection.cursor_hide_count, 0) << c.name;
    }
    screen_driver.mouse_active = 0;
}

INSTANTIATE_TEST_SUITE_P(variants, draw_primitives_test, ::testing::ValuesIn(screen_variants_under_test),
                         variant_name);

}  // namespace
