// The software cursor on real pixels, in every screen variant: the arrow drawn over a saved
// background, clipped at the screen edge, following the mouse, nested hides, and drawing and
// reading under a visible cursor. The cursor at (250, 96) covers row 102, whose column 256 is
// a bank boundary for windows of 64, 4 and 1 KB.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tool/screen/mouse_fixture.h"
#include "tool/screen/drawing.h"

namespace {

constexpr cursor_at straddling{250, 96};

class software_cursor_test : public mouse_screen_test,
                             public ::testing::WithParamInterface<mouse_screen_variant> {
protected:
    void SetUp() override
    {
        mouse_screen_test::SetUp();
        set_screen(GetParam());
    }
    void TearDown() override
    {
        EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
        mouse_screen_test::TearDown();
    }
    // Starts the mouse with the cursor at where.
    void start_at(cursor_at where)
    {
        ASSERT_EQ(mouse_set_position(where.x, where.y), 0);
        ASSERT_EQ(mouse_start(), 0);
    }
    // The saved background holds the picture under the cursor at where; places of clipped
    // pixels still hold the 0 of a new buffer.
    void expect_background(cursor_at where) const
    {
        ASSERT_NE(mouse_state.background, nullptr);
        for (int r = 0; r < cursor_shape->height; ++r)
            for (int c = 0; c < cursor_shape->width; ++c) {
                const int x = where.x + c;
                const int y = where.y + r;
                const std::uint8_t want = x < width && y < height ? picture_at(x, y) : 0;
                ASSERT_EQ(mouse_state.background[r * cursor_shape->width + c], want)
                    << "row " << r << " column " << c;
            }
    }
};

}  // namespace

TEST_P(software_cursor_test, arrow_is_drawn_over_a_saved_background_and_removed_again)
{
    ASSERT_EQ(mouse_start(), 0);
    expect_screen(cursor_at{0, 0}, "started");
    expect_clip_area(cursor_at{0, 0}, "started");

    ASSERT_EQ(mouse_set_position(straddling.x, straddling.y), 0);
    expect_screen(straddling, "moved");
    expect_clip_area(straddling, "moved");
    expect_background(straddling);

    ASSERT_EQ(mouse_stop(), 0);
    expect_screen(std::nullopt, "stopped");
    expect_clip_area(std::nullopt, "stopped");
}

TEST_P(software_cursor_test, cursor_at_the_screen_edge_is_cut_to_what_lies_on_the_screen)
{
    start_at({630, 470});  // 10 columns and 10 rows of the arrow are on the screen
    expect_screen(cursor_at{630, 470}, "drawn");
    expect_clip_area(cursor_at{630, 470}, "drawn");
    expect_background({630, 470});
    ASSERT_EQ(mouse_stop(), 0);
    expect_screen(std::nullopt, "restored");
    expect_clip_area(std::nullopt, "restored");
}

TEST_P(software_cursor_test, cursor_follows_the_mouse_at_poll_and_across_hide_and_show)
{
    start_at(straddling);
    move_mouse(400, 300);
    EXPECT_EQ(screen_driver.mouse_pending, 1);
    expect_screen(straddling, "the handler draws nothing");
    mouse_poll();
    EXPECT_EQ(screen_driver.mouse_pending, 0);
    expect_screen(cursor_at{400, 300}, "polled");
    expect_clip_area(cursor_at{400, 300}, "polled");

    hide_cursor();
    expect_screen(std::nullopt, "hidden");
    expect_clip_area(std::nullopt, "hidden");
    move_mouse(straddling.x, straddling.y);
    mouse_poll();
    expect_screen(std::nullopt, "moved while hidden");
    show_cursor();
    expect_screen(straddling, "shown at the new position");
    expect_clip_area(straddling, "shown at the new position");
    expect_background(straddling);
}

TEST_P(software_cursor_test, nested_hides_and_shows_leave_the_cursor_drawn_once)
{
    start_at(straddling);
    hide_cursor();
    hide_cursor_in(straddling.x, straddling.y, straddling.x + 1, straddling.y + 1);
    hide_cursor();
    expect_screen(std::nullopt, "hidden");
    show_cursor();
    show_cursor_in(straddling.x, straddling.y, straddling.x + 1, straddling.y + 1);
    expect_screen(std::nullopt, "still hidden inside the outer pair");
    show_cursor();
    expect_screen(straddling, "shown");
    expect_clip_area(straddling, "shown");
    expect_background(straddling);
}

TEST_P(software_cursor_test, reads_under_a_visible_cursor_see_the_picture)
{
    start_at(straddling);
    EXPECT_EQ(screen_driver.get_pixel(250, 96) & 0xFF, picture_at(250, 96));  // the arrow's tip
    EXPECT_EQ(screen_driver.get_pixel(256, 102) & 0xFF, picture_at(256, 102));
    std::vector<std::uint8_t> row(40);
    screen_driver.get_line(240, 102, 40, row.data());
    for (int k = 0; k < 40; ++k)
        ASSERT_EQ(row[k], picture_at(240 + k, 102)) << k;
    expect_screen(straddling, "after the reads");
    expect_clip_area(straddling, "after the reads");
}

// Each drawing runs once under the visible cursor and once with no mouse started: while the
// cursor is on, the screen shows the drawing with the cursor over it, and once the mouse is
// stopped the screen is exactly what the drawing alone makes.
TEST_P(software_cursor_test, drawing_under_a_visible_cursor_leaves_no_cursor_pixels)
{
    const struct {
        const char* name;
        void (*draw)();
    } cases[] = {
        {"set_pixel", [] { screen_driver.set_pixel(256, 102, 7); }},
        {"put_line", [] {
             const std::vector<std::uint8_t> run(30, 8);
             for (std::uint16_t y = 95; y < 115; ++y)
                 screen_driver.put_line(240, y, run.data(), 30);
         }},
        {"put_line_transparent", [] {
             std::vector<std::uint8_t> run(30, 9);
             for (int k = 0; k < 30; k += 3)
                 run[k] = 0;  // back_color: the screen shows through
             tool_state.print_mode = PRINT_MODE_TRANSPARENT;
             screen_driver.put_line(240, 102, run.data(), 30);
             tool_state.print_mode = PRINT_MODE_OPAQUE;
         }},
        {"fill_rect", [] { fill_rect(245, 90, 30, 30, 10); }},
        {"draw_line", [] { screen_driver.draw_line(240, 90, 270, 120, 11); }},
        {"draw_frame", [] { draw_frame(252, 98, 5, 8, 12); }},  // rows through the cursor
        {"draw_bevel", [] { draw_bevel(240, 100, 30, 20, 13, 14, 3); }},
    };
    for (const auto& c : cases) {
        tool_reset_all();
        diagnostics.verbosity = -1;
        set_screen(GetParam());
        c.draw();
        const std::vector<std::uint8_t> drawn_alone(memory, memory + 2048u * width);

        tool_reset_all();
        diagnostics.verbosity = -1;
        set_screen(GetParam());
        start_at(straddling);
        c.draw();
        expect_memory(drawn_alone, straddling, std::string(c.name) + " with the cursor on");
        expect_clip_area(straddling, c.name);
        ASSERT_EQ(mouse_stop(), 0);
        expect_memory(drawn_alone, std::nullopt, std::string(c.name) + " after the stop");
        expect_clip_area(std::nullopt, std::string(c.name) + " after the stop");
    }
}

INSTANTIATE_TEST_SUITE_P(variants, software_cursor_test, ::testing::ValuesIn(mouse_screen_variants),
                         [](const auto& info) { return info.param.name; });

// The arrow's tip is its top-left pixel; . transparent 0, # fill 1, O outline 2.
TEST(cursor_arrow_test, built_in_arrow_has_its_pixels_and_colours)
{
    tool_reset_all();
    const char* rows[16] = {
        "OOOOOOOOOOOOOO", "O#########O...", "O#######OO....", "O######O......",
        "O#####O.......", "O#####O.......", "O######O......", "O#######O.....",
        "O##O#####O....", "O#O.O#####O...", "O#O..O#####O..", "OO....O#####O.",
        "OO.....O#####O", "O.......O####O", "O........O###O", "..........OOO.",
    };
    ASSERT_EQ(cursor_shape, &cursor_arrow);
    ASSERT_EQ(cursor_shape->width, 14);
    ASSERT_EQ(cursor_shape->height, 16);
    EXPECT_EQ(cursor_shape->outline, 2);
    EXPECT_EQ(cursor_shape->fill, 1);
    EXPECT_EQ(cursor_shape->transparent, 0);
    ASSERT_NE(cursor_shape->pixels, nullptr);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 14; ++c) {
            const char p = rows[r][c];
            EXPECT_EQ(cursor_shape->pixels[r * 14 + c], p == 'O' ? 2 : p == '#' ? 1 : 0)
                << "row " << r << " column " << c;
        }
}
