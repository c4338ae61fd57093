// The cursor-protection protocol: when drawing hides the cursor, nesting, and what the cursor
// entries are asked to do.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/vesa_mode.h"

namespace {

struct cursor_calls {
    int restores = 0;
    int saves = 0;
    int draws = 0;
};
// Global because the driver entries are plain function pointers and cannot carry a test object.
// SetUp clears it so that counts do not leak from one test into the next.
cursor_calls calls;

void count_restore() { ++calls.restores; }
void count_save() { ++calls.saves; }
void count_draw() { ++calls.draws; }

class cursor_protection_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        calls = cursor_calls{};
        // Cursor and mouse start at the same place, so updating the cursor does not move it unless
        // a test changes the mouse position.
        screen_driver.cursor_x = screen_driver.mouse_x = 100;
        screen_driver.cursor_y = screen_driver.mouse_y = 100;
    }
    // Replaces the three cursor entries with counters: the tests then check which steps the
    // protocol asks for, without looking at pixels.
    void fake_cursor_entries()
    {
        screen_driver.restore_cursor_background = count_restore;
        screen_driver.save_cursor_background = count_save;
        screen_driver.draw_cursor = count_draw;
    }
    void start_fake_mouse()
    {
        fake_cursor_entries();
        screen_driver.mouse_active = 1;
        screen_driver.busy_count = 0;
        // With the cursor marked as drawn, the first hide has a background to restore.
        cursor_protection.drawn = 1;  // the cursor is on the screen
    }
};

struct touch_case {
    std::string name;
    int x1, y1, x2, y2;
    bool touches;
};

// Cursor at (100, 100), 14 x 16: the tested zone is 100 ... 114 by 100 ... 116, inclusive.
const touch_case touch_cases[] = {
    {"inside", 105, 105, 106, 106, true},
    {"enclosing", 0, 0, 639, 479, true},
    {"x1_at_cursor_x_plus_width", 114, 90, 200, 101, true},
    {"x1_one_beyond_width", 115, 90, 200, 101, false},
    {"x2_at_cursor_x", 50, 100, 100, 101, true},
    {"x2_left_of_cursor", 50, 100, 99, 101, false},
    {"y1_at_cursor_y_plus_height", 100, 116, 101, 117, true},
    {"y1_one_beyond_height", 100, 117, 101, 118, false},
    {"y2_above_cursor", 100, 0, 101, 99, false},
    {"x_touch_only", 105, 300, 106, 301, false},
};

class touch_test : public cursor_protection_test,
                   public ::testing::WithParamInterface<touch_case> {};

}  // namespace

// A rectangle that touches takes the hide count and busy_count to 1 and restores once; the
// matching show brings both back to 0 after one save and one draw. A rectangle that misses leaves
// the counts at 0 throughout.
TEST_P(touch_test, hide_and_show_in_a_rectangle)
{
    const touch_case& c = GetParam();
    start_fake_mouse();
    hide_cursor_in(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(cursor_protection.cursor_hide_count, c.touches ? 1 : 0);
    EXPECT_EQ(calls.restores, c.touches ? 1 : 0);
    EXPECT_EQ(screen_driver.busy_count, c.touches ? 1 : 0);
    show_cursor_in(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
    EXPECT_EQ(calls.draws, c.touches ? 1 : 0);
    EXPECT_EQ(calls.saves, c.touches ? 1 : 0);
    EXPECT_EQ(screen_driver.busy_count, 0);
    EXPECT_EQ(cursor_protection.drawn, 1);
}

INSTANTIATE_TEST_SUITE_P(rectangles, touch_test, ::testing::ValuesIn(touch_cases),
                         [](const auto& info) { return info.param.name; });

TEST_F(cursor_protection_test, without_mouse_the_protocol_only_counts)
{
    // The entries are replaced but the mouse is not started, so any call of them would show up in
    // the counts.
    fake_cursor_entries();
    hide_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 1);
    EXPECT_EQ(cursor_protection.hidden_at_x, 100);
    hide_cursor();
    EXPECT_EQ(cursor_protection.cursor_hide_count, 2);
    show_cursor();
    show_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
    // Surplus shows are absorbed. A count of -1 would make the next hide end at 0, as if nothing
    // were hidden.
    show_cursor();  // never below 0
    show_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
    EXPECT_EQ(calls.restores + calls.saves + calls.draws, 0);
    EXPECT_EQ(screen_driver.busy_count, 0);
}

TEST_F(cursor_protection_test, nested_hides_leave_the_cursor_visible_once_at_the_end)
{
    start_fake_mouse();
    hide_cursor();
    // The second hide raises the count to 2 but restores nothing, since the cursor is already off
    // the screen. The show that takes the count from 1 to 0 is the one that draws.
    hide_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 2);
    show_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 1);
    EXPECT_EQ(calls.draws, 0);
    show_cursor();
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
    EXPECT_EQ(calls.restores, 1);
    EXPECT_EQ(calls.draws, 1);
    EXPECT_EQ(screen_driver.busy_count, 0);
}

TEST_F(cursor_protection_test, show_in_a_rectangle_away_from_the_hidden_position_keeps_it_hidden)
{
    start_fake_mouse();
    screen_driver.mouse_x = 400;  // the mouse moved before the hide
    // The hide is tested against the old position 100 and remembers it; then the cursor follows
    // the mouse to 400. The matching show must be tested against the remembered position, or the
    // pair would not balance.
    hide_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.hidden_at_x, 100);
    EXPECT_EQ(screen_driver.cursor_x, 400);  // update_cursor followed the mouse
    show_cursor_in(400, 100, 401, 101);  // touches the new position, not the hidden-at one
    EXPECT_EQ(cursor_protection.cursor_hide_count, 1);
    EXPECT_EQ(calls.draws, 0);
    // Repeating the rectangle of the hide closes it, although the cursor now stands at 400.
    show_cursor_in(100, 100, 101, 101);
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
    EXPECT_EQ(calls.draws, 1);
}

TEST_F(cursor_protection_test, update_cursor_obeys_the_request_flags)
{
    fake_cursor_entries();
    screen_driver.mouse_x = 7;
    screen_driver.mouse_y = 8;
    screen_driver.mouse_pending = 1;
    // Nothing is drawn, so there is no background to restore. A save is requested and a draw is
    // not, and still drawn ends as 1. The pending mouse position is taken over in the same call.
    cursor_protection.drawn = 0;
    cursor_protection.save_wanted = 1;
    cursor_protection.draw_wanted = 0;
    update_cursor();
    EXPECT_EQ(screen_driver.mouse_pending, 0);
    EXPECT_EQ(screen_driver.cursor_x, 7);
    EXPECT_EQ(screen_driver.cursor_y, 8);
    EXPECT_EQ(calls.restores, 0);
    EXPECT_EQ(calls.saves, 1);
    EXPECT_EQ(calls.draws, 0);
    EXPECT_EQ(cursor_protection.drawn, 1);
}

// The linear get_line hides the cursor wherever it is, the banked one only when the run touches.
TEST_F(cursor_protection_test, entries_bracket_as_their_variant_does)
{
    for (bool banked : {false, true}) {
        tool_reset_all();
        diagnostics.verbosity = -1;
        calls = cursor_calls{};
        vbe_config config;
        // The mode offers both kinds of access, so force_banked alone decides the variant. It has
        // to be set before vesa_set, which picks the entries.
        config.modes[0].attributes = vbe_attr_banked | vbe_attr_linear;
        vbe_configure(config);
        screen_driver.force_banked = banked ? 1 : 0;
        ASSERT_EQ(vesa_set(0), 0);
        // The reset at the top of the loop undoes what SetUp prepared, so the positions and the
        // fake mouse are set again for each variant.
        screen_driver.cursor_x = screen_driver.mouse_x = 100;
        screen_driver.cursor_y = screen_driver.mouse_y = 100;
        start_fake_mouse();

        std::vector<std::uint8_t> row(50, 1);
        // Row 300 is far below the cursor: the linear variant restores once here, the banked one
        // not at all. The distant put_line and set_pixel add nothing in either.
        screen_driver.get_line(0, 300, 50, row.data());  // far from the cursor
        EXPECT_EQ(calls.restores, banked ? 0 : 1) << banked;
        screen_driver.put_line(0, 300, row.data(), 50);
        screen_driver.set_pixel(5, 5, 1);
        EXPECT_EQ(calls.restores, banked ? 0 : 1) << banked;
        // The run covers columns 90 to 139 of row 110 and so crosses the cursor; the pixel read
        // after it touches too. That adds two restores, giving 3 for linear and 2 for banked.
        screen_driver.put_line(90, 110, row.data(), 50);  // over the cursor
        screen_driver.get_pixel(100, 100);
        EXPECT_EQ(calls.restores, banked ? 2 : 3) << banked;
        EXPECT_EQ(calls.draws, calls.restores);
        EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
        EXPECT_EQ(screen_driver.busy_count, 0);
    }
}

// The pixel entries bracket a single pixel in one step while no cursor is shown: the result
// must be what the pair hide_cursor_in / show_cursor_in leaves, for pixels that touch the
// cursor and pixels that do not, with nothing hidden before and with a hide already open.
TEST_F(cursor_protection_test, pixel_entries_leave_what_the_bracket_pair_leaves)
{
    ASSERT_EQ(vesa_set(0), 0);
    fake_cursor_entries();
    struct pixel_case {
        int x, y, hides_before;
    };
    // A pixel is treated as a rectangle to x + 1, y + 1, so (99, 100) still touches while (115,
    // 100) does not. The last field is the number of hides already open.
    const pixel_case cases[] = {{100, 100, 0}, {114, 116, 0}, {99, 100, 0}, {300, 300, 0},
                                {115, 100, 0}, {100, 100, 1}, {300, 300, 2}};
    for (const pixel_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " hides " << c.hides_before);
        // Restores the same starting state before each of the three measurements. The position -1
        // cannot be a real one, so it shows whether a hidden position was recorded.
        const auto start = [&] {
            cursor_protection.cursor_hide_count = c.hides_before;
            cursor_protection.hidden_at_x = cursor_protection.hidden_at_y = -1;
        };
        start();
        hide_cursor_in(c.x, c.y, c.x + 1, c.y + 1);
        show_cursor_in(c.x, c.y, c.x + 1, c.y + 1);
        // Copied by value, because the following steps change the live record.
        const cursor_protection_record by_pair = cursor_protection;

        start();
        screen_driver.set_pixel(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y), 9);
        const cursor_protection_record by_set = cursor_protection;
        start();
        // Reads back the 9 stored by set_pixel above, so the shortened bracket is also shown to
        // leave the pixel access itself working.
        EXPECT_EQ(screen_driver.get_pixel(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y)), 9);
        const cursor_protection_record by_get = cursor_protection;

        for (const cursor_protection_record& r : {by_set, by_get}) {
            EXPECT_EQ(r.cursor_hide_count, by_pair.cursor_hide_count);
            EXPECT_EQ(r.hidden_at_x, by_pair.hidden_at_x);
            EXPECT_EQ(r.hidden_at_y, by_pair.hidden_at_y);
        }
    }
    // The mouse is not started in this test, so neither the pair nor the pixel entries may call a
    // cursor entry.
    EXPECT_EQ(calls.restores + calls.saves + calls.draws, 0);
}
