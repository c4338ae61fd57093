// The emulated mouse driver: the functions of interrupt 0x33, an absent driver, and events
// through the installed handler.
#include <gtest/gtest.h>

#include "platform/mouse_driver.h"
#include "tool/startup/tool_reset.h"

namespace {

// Drives the emulated driver from both sides: call() issues interrupt functions as a program
// would, and mouse_driver_event() plays the hardware. Installed as the handler, record_event
// leaves its registers and a count in the two globals here. The fixture clears these and resets
// the tool before each test, so counts start from zero.
mouse_registers last_event;
int events_seen = 0;

void record_event(const mouse_registers& event)
{
    last_event = event;
    ++events_seen;
}

class mouse_driver_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool_reset_all();
        last_event = mouse_registers{};
        events_seen = 0;
    }
    void TearDown() override { tool_reset_all(); }

    // Passes the registers in and returns them as the driver left them. The bx value 0x1234 is a
    // marker: a function that does not write bx hands it back unchanged.
    static mouse_registers call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0,
                                mouse_event_handler_routine handler = nullptr)
    {
        mouse_registers r;
        r.ax = ax;
        r.bx = 0x1234;
        r.cx = cx;
        r.dx = dx;
        r.handler = handler;
        mouse_interrupt(r);
        return r;
    }
    static const mouse_driver_settings& settings() { return mouse_driver_state().settings; }
};

}  // namespace

TEST_F(mouse_driver_test, reset_answers_installed_with_two_buttons_and_forgets_what_it_was_told)
{
    // Handler, speed and range are first set to values other than the defaults, so the checks
    // below show that the reset itself restored them.
    call(mouse_function_set_handler, 0x1F, 0, record_event);
    call(mouse_function_set_speed, 2, 3);
    call(mouse_function_horizontal_range, 10, 20);
    const mouse_registers r = call(mouse_function_reset);
    EXPECT_EQ(r.ax, mouse_driver_installed);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(mouse_driver_state().counters.resets, 1);
    EXPECT_EQ(settings().handler, nullptr);
    EXPECT_EQ(settings().event_mask, 0);
    EXPECT_EQ(settings().mickeys_x, 8);
    EXPECT_EQ(settings().mickeys_y, 16);
    EXPECT_EQ(settings().min_x, 0);
    EXPECT_EQ(settings().max_x, 639);
    // With the handler gone the event is not delivered, and the return value says so.
    EXPECT_FALSE(mouse_driver_event(mouse_event_move, 0, 1, 1));
    EXPECT_EQ(events_seen, 0);
}

TEST_F(mouse_driver_test, records_position_ranges_speed_and_handler)
{
    call(mouse_function_set_position, 300, 200);
    call(mouse_function_horizontal_range, 600, 40);  // the wrong way round is swapped
    call(mouse_function_vertical_range, 5, 470);
    call(mouse_function_set_speed, 4, 12);
    call(mouse_function_set_handler, mouse_event_left_press, 0, record_event);
    EXPECT_EQ(settings().x, 300);
    EXPECT_EQ(settings().y, 200);
    EXPECT_EQ(settings().min_x, 40);
    EXPECT_EQ(settings().max_x, 600);
    EXPECT_EQ(settings().min_y, 5);
    EXPECT_EQ(settings().max_y, 470);
    EXPECT_EQ(settings().mickeys_x, 4);
    EXPECT_EQ(settings().mickeys_y, 12);
    EXPECT_EQ(settings().event_mask, mouse_event_left_press);
    EXPECT_EQ(settings().handler, record_event);
    // Only the explicit position call counts here, not the range calls that follow it.
    EXPECT_EQ(mouse_driver_state().counters.position_sets, 1);
}

TEST_F(mouse_driver_test, events_reach_the_handler_only_when_its_mask_holds_them)
{
    // The mask holds two event bits, and the left press is not one of them.
    call(mouse_function_set_handler, mouse_event_move | mouse_event_right_release, 0, record_event);
    EXPECT_FALSE(mouse_driver_event(mouse_event_left_press, 1, 10, 20));
    EXPECT_EQ(events_seen, 0);
    EXPECT_EQ(settings().x, 10);  // the driver still follows the mouse
    // One bit shared with the mask is enough. The handler then gets the whole event word,
    // including the left press that its mask does not hold.
    EXPECT_TRUE(mouse_driver_event(mouse_event_move | mouse_event_left_press, 1, 30, 40));
    EXPECT_EQ(events_seen, 1);
    EXPECT_EQ(last_event.ax, mouse_event_move | mouse_event_left_press);
    EXPECT_EQ(last_event.bx, 1);
    EXPECT_EQ(last_event.cx, 30);
    EXPECT_EQ(last_event.dx, 40);
    // The event that was filtered out above is not counted.
    EXPECT_EQ(mouse_driver_state().counters.handler_calls, 1);
}

TEST_F(mouse_driver_test, absent_driver_and_unknown_functions_leave_the_registers_alone)
{
    // A function number the driver does not handle comes back with ax, bx and cx as they went in.
    const mouse_registers unknown = call(0x0003, 7, 8);
    EXPECT_EQ(unknown.ax, 0x0003);
    EXPECT_EQ(unknown.bx, 0x1234);
    EXPECT_EQ(unknown.cx, 7);

    mouse_driver_configure(mouse_driver_config{.present = false});
    const mouse_registers reset = call(mouse_function_reset);
    // Nobody answers the interrupt, so ax keeps the function number 0 instead of turning into
    // mouse_driver_installed. This is how a caller can tell that no driver is there.
    EXPECT_EQ(reset.ax, 0);
    EXPECT_EQ(reset.bx, 0x1234);
    // Without a driver the handler is not stored either, so the event that follows has nowhere to
    // go.
    call(mouse_function_set_handler, 0x1F, 0, record_event);
    EXPECT_FALSE(mouse_driver_event(mouse_event_move, 0, 1, 1));
    EXPECT_EQ(mouse_driver_state().counters.resets, 0);
    EXPECT_EQ(settings().handler, nullptr);

    tool_reset_all();  // back to a present driver
    EXPECT_EQ(call(mouse_function_reset).ax, mouse_driver_installed);
}
