// Starting and stopping the mouse, what the driver is told, the event handler, moving and
// confining the mouse, and recolouring the cursor.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tool/screen/mouse_fixture.h"
#include "tool/core/error_codes.h"

namespace {

// Each test begins in the linear 640 x 480 mode with the picture painted and the mouse not yet
// started, so a test that needs the cursor calls mouse_start itself. driver() and counts() look at
// the mouse driver's side, screen_driver and mouse_state at the toolkit's; most checks compare the
// two.
class mouse_test : public mouse_screen_test {
protected:
    void SetUp() override
    {
        mouse_screen_test::SetUp();
        set_screen(mouse_screen_variants[0]);
    }
    static const mouse_driver_settings& driver() { return mouse_driver_state().settings; }
    static const mouse_driver_counters& counts() { return mouse_driver_state().counters; }
};

}  // namespace

TEST_F(mouse_test, start_installs_the_handler_and_confines_the_mouse_to_the_screen)
{
    ASSERT_EQ(mouse_start(), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(screen_driver.mouse_active, 1);
    // The count is 0 while the mouse runs and -1 once it is stopped, as the stop tests below
    // check.
    EXPECT_EQ(screen_driver.busy_count, 0);
    EXPECT_EQ(cursor_protection.drawn, 1);
    EXPECT_EQ(counts().resets, 1);
    EXPECT_EQ(driver().handler, mouse_event_handler);
    EXPECT_EQ(driver().event_mask, 0x1F);
    EXPECT_EQ(driver().mickeys_x, 8);
    EXPECT_EQ(driver().mickeys_y, 8);
    EXPECT_EQ(driver().x, 0);  // the saved position, (0, 0) before any stop
    EXPECT_EQ(driver().y, 0);
    // The ranges end one beyond the last pixel.
    EXPECT_EQ(driver().min_x, 0);
    EXPECT_EQ(driver().max_x, 640);
    EXPECT_EQ(driver().min_y, 0);
    EXPECT_EQ(driver().max_y, 480);
}

TEST_F(mouse_test, stop_records_the_position_for_the_next_start_and_resets_the_driver)
{
    ASSERT_EQ(mouse_start(), 0);
    // The event alone only records the position; mouse_poll then brings the cursor there, so the
    // stop has both a cursor to remove and a position to keep.
    move_mouse(123, 45);
    mouse_poll();
    EXPECT_EQ(mouse_stop(), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(screen_driver.mouse_active, 0);
    EXPECT_EQ(screen_driver.busy_count, -1);
    EXPECT_EQ(mouse_state.background, nullptr);
    // One reset comes from the start and one from the stop.
    EXPECT_EQ(counts().resets, 2);
    EXPECT_EQ(driver().handler, nullptr);
    EXPECT_FALSE(mouse_driver_event(mouse_event_move, 0, 5, 5));  // no handler any more
    expect_screen(std::nullopt, "stopped");

    // The second start must take up (123, 45) from the stop, not the (0, 0) of a first start.
    ASSERT_EQ(mouse_start(), 0);
    EXPECT_EQ(driver().x, 123);
    EXPECT_EQ(driver().y, 45);
    expect_screen(cursor_at{123, 45}, "started again");
}

TEST_F(mouse_test, stopping_a_stopped_mouse_gives_205)
{
    // The refusal comes before the driver is touched, hence no resets. The second half checks that
    // a stop after a real run leaves the same stopped state, not one that can be stopped again.
    EXPECT_EQ(mouse_stop(), VESA_NO_MOUSE_INSTALLED);
    EXPECT_EQ(tool_state.last_error, VESA_NO_MOUSE_INSTALLED);
    EXPECT_EQ(screen_driver.busy_count, -1);
    EXPECT_EQ(counts().resets, 0);
    ASSERT_EQ(mouse_start(), 0);
    ASSERT_EQ(mouse_stop(), 0);
    EXPECT_EQ(mouse_stop(), VESA_NO_MOUSE_INSTALLED);
    expect_screen(std::nullopt, "stopped twice");
}

TEST_F(mouse_test, starting_twice_stops_once_in_between_and_draws_one_cursor)
{
    // The position is set while the mouse is still stopped and has to survive the first start, the
    // stop in between and the second start.
    ASSERT_EQ(mouse_set_position(300, 200), 0);
    ASSERT_EQ(mouse_start(), 0);
    ASSERT_EQ(mouse_start(), 0);
    EXPECT_EQ(counts().resets, 3);  // start, the stop in between, start
    EXPECT_EQ(screen_driver.mouse_active, 1);
    EXPECT_EQ(driver().handler, mouse_event_handler);
    expect_screen(cursor_at{300, 200}, "started twice");
    // With the arrow at (300, 200), clip_area must hold 2 in columns 300 to 313 and rows 200 to
    // 215 only, whatever the first start marked there.
    expect_clip_area(cursor_at{300, 200}, "started twice");
}

TEST_F(mouse_test, start_without_graphics_mode_gives_200)
{
    // Leaving graphics mode first makes mouse_start refuse before it resets the driver, so the
    // reset count stays 0.
    EXPECT_EQ(vesa_text_mode(), 0);
    EXPECT_EQ(mouse_start(), VESA_NOT_INITIALIZED);
    EXPECT_EQ(tool_state.last_error, VESA_NOT_INITIALIZED);
    EXPECT_EQ(screen_driver.mouse_active, 0);
    EXPECT_EQ(counts().resets, 0);
}

TEST_F(mouse_test, start_without_memory_for_the_background_gives_300)
{
    // The failed allocation has to be noticed before the driver is reset and before anything is
    // drawn; otherwise the reset count or the picture would differ.
    mouse_state.background_allocation_fails = true;
    EXPECT_EQ(mouse_start(), GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(tool_state.last_error, GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(screen_driver.mouse_active, 0);
    EXPECT_EQ(counts().resets, 0);
    expect_screen(std::nullopt, "not started");
}

TEST_F(mouse_test, start_without_mouse_driver_ends_the_program_with_204)
{
    mouse_driver_configure(mouse_driver_config{.present = false});
    use_temporary_log("mouse_tool_log.txt");
    // mouse_start does not return here, so EXPECT_EXIT runs it in a child process and checks the
    // exit status. The log goes to a temporary file, which TearDown removes.
    EXPECT_EXIT((void)mouse_start(), ::testing::ExitedWithCode(VESA_NO_MOUSEDRIVER_FOUND), "");
}

TEST_F(mouse_test, text_mode_stops_the_mouse_and_puts_the_picture_back)
{
    ASSERT_EQ(mouse_start(), 0);
    ASSERT_EQ(mouse_set_position(10, 10), 0);
    // vesa_text_mode has to stop the mouse itself: the second reset and the saved position are the
    // same traces mouse_stop leaves. The picture is compared in video memory, which still holds it
    // after the mode change.
    EXPECT_EQ(vesa_text_mode(), 0);
    EXPECT_EQ(screen_driver.mouse_active, 0);
    EXPECT_EQ(counts().resets, 2);
    EXPECT_EQ(mouse_state.saved_x, 10);
    expect_screen(std::nullopt, "text mode");
}

TEST_F(mouse_test, handler_stores_the_event_and_poll_follows_only_a_started_mouse)
{
    ASSERT_EQ(mouse_start(), 0);
    // The handler only fills in the mouse fields and sets mouse_pending. The cursor stays at
    // column 0 until mouse_poll acts on them, which keeps drawing out of the event handler.
    EXPECT_TRUE(mouse_driver_event(mouse_event_left_press | mouse_event_move, 1, 77, 66));
    EXPECT_EQ(screen_driver.mouse_x, 77);
    EXPECT_EQ(screen_driver.mouse_y, 66);
    EXPECT_EQ(screen_driver.mouse_buttons, 1);
    EXPECT_EQ(screen_driver.mouse_events, mouse_event_left_press | mouse_event_move);
    EXPECT_EQ(screen_driver.mouse_pending, 1);
    EXPECT_EQ(screen_driver.cursor_x, 0);
    mouse_poll();
    EXPECT_EQ(screen_driver.cursor_x, 77);
    EXPECT_EQ(screen_driver.cursor_y, 66);

    // Nothing pending: poll leaves the cursor alone even though the position changed.
    screen_driver.mouse_x = 5;
    mouse_poll();
    EXPECT_EQ(screen_driver.cursor_x, 77);

    ASSERT_EQ(mouse_stop(), 0);
    // The flag is raised by hand, as no handler is left to do it. Poll has to look at whether the
    // mouse is started, not just at the flag, or it would draw an arrow on a screen that no longer
    // has one.
    screen_driver.mouse_pending = 1;
    mouse_poll();
    EXPECT_EQ(screen_driver.cursor_x, 77);
    expect_screen(std::nullopt, "polled while stopped");
}

TEST_F(mouse_test, set_position_moves_mouse_and_cursor)
{
    ASSERT_EQ(mouse_start(), 0);
    // Unlike a range, a position may be the very last pixel: only the arrow's top left pixel is
    // then on the screen, and the other columns and rows must be cut off rather than wrap into the
    // next row or spill below row 479.
    EXPECT_EQ(mouse_set_position(639, 479), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(driver().x, 639);
    EXPECT_EQ(driver().y, 479);
    EXPECT_EQ(screen_driver.cursor_x, 639);
    expect_screen(cursor_at{639, 479}, "bottom right");
}

TEST_F(mouse_test, set_range_centres_the_mouse)
{
    // The centre is half the sum of the two ends, rounded down: (10 + 625) / 2 = 317 and (20 +
    // 463) / 2 = 241. The mouse is not started here, so ranges have to work without it.
    const struct {
        int x1, y1, x2, y2, centre_x, centre_y;
    } cases[] = {
        {0, 0, 100, 50, 50, 25},
        {10, 20, 625, 463, 317, 241},  // the last columns and rows that leave room for the arrow
        {600, 400, 500, 300, 550, 350},  // the driver takes the range the wrong way round too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mouse_set_range(c.x1, c.y1, c.x2, c.y2), 0) << c.x1;
        EXPECT_EQ(screen_driver.mouse_x, c.centre_x) << c.x1;
        EXPECT_EQ(screen_driver.mouse_y, c.centre_y) << c.x1;
        EXPECT_EQ(driver().x, c.centre_x) << c.x1;
        // The driver holds the ends in ascending order: for 600 to 500 its min_x is 500, and for
        // 400 to 300 its max_y is 400.
        EXPECT_EQ(driver().min_x, std::min(c.x1, c.x2)) << c.x1;
        EXPECT_EQ(driver().max_y, std::max(c.y1, c.y2)) << c.x1;
    }
}

// A refused position or range changes nothing, neither in the toolkit nor in the driver.
TEST_F(mouse_test, positions_and_ranges_off_the_screen_give_206_and_change_nothing)
{
    ASSERT_EQ(mouse_start(), 0);
    // This range centres the mouse at (100, 50), the position each refusal below has to leave in
    // place.
    ASSERT_EQ(mouse_set_range(0, 0, 200, 100), 0);
    // A copy, so later changes in the driver do not alter what the cases are compared with.
    const mouse_driver_record before = mouse_driver_state();
    // The arrow is 14 x 16, so a range may end at 625 and 463 at most: 626 = 640 - 14 and 464 =
    // 480 - 16 are the first ends refused. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    const struct {
        const char* name;
        int (*call)();
    } cases[] = {
        {"x_negative", [] { return mouse_set_position(-1, 0); }},
        {"x_at_width", [] { return mouse_set_position(640, 0); }},
        {"y_negative", [] { return mouse_set_position(0, -1); }},
        {"y_at_height", [] { return mouse_set_position(0, 480); }},
        {"range_x1_negative", [] { return mouse_set_range(-1, 0, 100, 100); }},
        {"range_y1_negative", [] { return mouse_set_range(0, -1, 100, 100); }},
        {"range_x2_no_room_for_cursor", [] { return mouse_set_range(0, 0, 626, 100); }},
        {"range_y2_no_room_for_cursor", [] { return mouse_set_range(0, 0, 100, 464); }},
        {"range_starting_beyond_the_screen", [] { return mouse_set_range(5000, 0, 10, 10); }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so an error left by the one before cannot pass for this one's.
        tool_state.last_error = 0;
        EXPECT_EQ(c.call(), VESA_MOUSE_POSITION_OUT_OF_SCREEN) << c.name;
        EXPECT_EQ(tool_state.last_error, VESA_MOUSE_POSITION_OUT_OF_SCREEN) << c.name;
        EXPECT_EQ(screen_driver.mouse_x, 100) << c.name;
        EXPECT_EQ(screen_driver.mouse_y, 50) << c.name;
        const mouse_driver_settings& now = driver();
        EXPECT_EQ(now.x, before.settings.x) << c.name;
        EXPECT_EQ(now.min_x, before.settings.min_x) << c.name;
        EXPECT_EQ(now.max_x, before.settings.max_x) << c.name;
        EXPECT_EQ(now.min_y, before.settings.min_y) << c.name;
        EXPECT_EQ(now.max_y, before.settings.max_y) << c.name;
        // The counter also catches a call that sets the driver to the position it already has.
        EXPECT_EQ(counts().position_sets, before.counters.position_sets) << c.name;
    }
    expect_screen(cursor_at{100, 50}, "after the refusals");
}

TEST_F(mouse_test, speed_saved_position_and_reset_go_to_the_driver)
{
    // None of these calls needs a started mouse.
    mouse_set_speed(3, 24);
    EXPECT_EQ(driver().mickeys_x, 3);
    EXPECT_EQ(driver().mickeys_y, 24);

    ASSERT_EQ(mouse_set_position(100, 200), 0);
    mouse_save_position();
    // Moves away from the saved (100, 200), so that restoring it is a visible change and not a
    // repeat of the current position.
    ASSERT_EQ(mouse_set_position(5, 5), 0);
    EXPECT_EQ(mouse_restore_position(), 0);
    EXPECT_EQ(screen_driver.mouse_x, 100);
    EXPECT_EQ(screen_driver.mouse_y, 200);
    EXPECT_EQ(driver().y, 200);

    mouse_reset();
    EXPECT_EQ(counts().resets, 1);
    EXPECT_EQ(driver().mickeys_x, 8);  // the driver's own value again
}

// The expected transparent value is the first one, counting up from start_transparent modulo 256,
// that neither outline nor fill takes. From 255 with outline 255 and fill 0, both 255 and 0 are
// taken, which gives 1. Outline and fill are int so that a case can go past 8 bits: 256 + 5 counts
// as 5.
struct colour_case {
    std::string name;
    std::uint8_t start_transparent;
    int outline;
    int fill;
    std::uint8_t transparent;  // chosen
};

// From the built-in arrow (transparent 0, fill 1, outline 2) unless the case starts elsewhere.
const colour_case colour_cases[] = {
    {"outline_0_fill_15", 0, 0, 15, 1},
    {"outline_takes_0_fill_takes_1", 0, 0, 1, 2},
    {"fill_takes_0", 0, 3, 0, 1},
    {"fill_takes_0_outline_takes_1", 0, 1, 0, 2},
    {"transparent_free", 0, 7, 9, 0},
    {"outline_255_wraps_past_the_fill", 255, 255, 0, 1},
    {"only_low_8_bits_count", 0, 256 + 5, 512 + 6, 0},
};

class cursor_colour_test : public mouse_test, public ::testing::WithParamInterface<colour_case> {};

TEST_P(cursor_colour_test, recolours_every_pixel_once)
{
    // Each pixel is judged by its old value. With outline 1 and fill 0, transparent goes from 0 to
    // 2, outline from 2 to 1 and fill from 1 to 0; replacing one colour after another in place
    // would turn the new transparent pixels, now 2, into outline.
    const colour_case& c = GetParam();
    // Only the field changes, not the pixels. In the case that starts at 255, the arrow's 0 pixels
    // match none of the three old colours and must stay 0.
    cursor_arrow.transparent = c.start_transparent;
    const cursor_shape_record before = cursor_arrow;
    const std::vector<std::uint8_t> old(before.pixels, before.pixels + 14 * 16);
    set_cursor_colors(c.outline, c.fill);
    const auto outline = static_cast<std::uint8_t>(c.outline);
    const auto fill = static_cast<std::uint8_t>(c.fill);
    EXPECT_EQ(cursor_shape->transparent, c.transparent);
    EXPECT_EQ(cursor_shape->outline, outline);
    EXPECT_EQ(cursor_shape->fill, fill);
    for (int k = 0; k < 14 * 16; ++k) {
        const std::uint8_t want = old[k] == before.transparent ? c.transparent
                                  : old[k] == before.outline   ? outline
                                  : old[k] == before.fill      ? fill
                                                               : old[k];
        ASSERT_EQ(cursor_shape->pixels[k], want) << k;
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(cases, cursor_colour_test, ::testing::ValuesIn(colour_cases),
                         [](const auto& info) { return info.param.name; });

TEST_F(mouse_test, recolouring_a_visible_cursor_redraws_it)
{
    ASSERT_EQ(mouse_start(), 0);
    ASSERT_EQ(mouse_set_position(200, 100), 0);
    set_cursor_colors(0, 15);
    EXPECT_EQ(cursor_shape->transparent, 1);
    EXPECT_EQ(memory[100 * 640 + 200], 0);        // the tip is outline
    EXPECT_EQ(memory[101 * 640 + 201], 15);       // the body
    // Column 213 is the arrow's last, 200 + 13, where the picture shows through: 20 + (213 * 7 +
    // 101 * 13) % 230 = 64. A redraw that used the old transparent value would leave 1 here.
    EXPECT_EQ(memory[101 * 640 + 213], picture_at(213, 101));  // transparent
    expect_screen(cursor_at{200, 100}, "recoloured");
    expect_clip_area(cursor_at{200, 100}, "recoloured");
    // The stop must bring back the picture itself, so the recolouring may not have saved the old
    // arrow as background.
    ASSERT_EQ(mouse_stop(), 0);
    expect_screen(std::nullopt, "stopped");
}
