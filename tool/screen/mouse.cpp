// The toolkit's mouse over the mouse driver (interrupt 0x33): the driver only reports positions
// and buttons through the event handler; the software cursor follows in the main flow.
#include "tool/screen/mouse.h"

#include <new>

#include "platform/mouse_driver.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"

mouse_state_record mouse_state;

namespace {

// Movement and both buttons pressed and released.
constexpr std::uint16_t handled_events = mouse_event_move | mouse_event_left_press |
                                         mouse_event_left_release | mouse_event_right_press |
                                         mouse_event_right_release;
// Mickeys per 8 pixels the toolkit sets: one mickey per pixel in both directions.
constexpr int start_speed = 8;

std::uint16_t mouse_function(std::uint16_t function, int cx = 0, int dx = 0)
{
    mouse_registers r;
    r.ax = function;
    r.cx = static_cast<std::uint16_t>(cx);
    r.dx = static_cast<std::uint16_t>(dx);
    mouse_interrupt(r);
    return r.ax;
}

int report(int code)
{
    tool_state.last_error = static_cast<std::uint16_t>(code);
    return code;
}

void free_background()
{
    mouse_state.background.reset();
    mouse_state.background_size = 0;
    mouse_state.cursor_on_screen = false;
}

bool inside_screen(long long x, long long y)
{
    return x >= 0 && y >= 0 && x < screen_width && y < screen_height;
}

}  // namespace

void mouse_state_reset()
{
    mouse_state = mouse_state_record{};
}

int mouse_start()
{
    if (tool_state.graphics_active != 1)
        return report(VESA_NOT_INITIALIZED);
    (void)mouse_stop();  // a mouse started earlier is stopped first
    free_background();

    const long long width = cursor_shape != nullptr ? cursor_shape->width : 0;
    const long long height = cursor_shape != nullptr ? cursor_shape->height : 0;
    const std::size_t size = width > 0 && height > 0 ? static_cast<std::size_t>(width * height) : 0;
    if (!mouse_state.background_allocation_fails)
        mouse_state.background.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
    if (mouse_state.background == nullptr)
        return report(GENERIC_MEMORY_NOT_AVAILABLE);
    mouse_state.background_size = size;

    if (mouse_function(mouse_function_reset) != mouse_driver_installed)
        tool_exit(VESA_NO_MOUSEDRIVER_FOUND);
    mouse_registers handler;
    handler.ax = mouse_function_set_handler;
    handler.cx = handled_events;
    handler.handler = mouse_event_handler;
    mouse_interrupt(handler);
    mouse_function(mouse_function_set_speed, start_speed, start_speed);
    mouse_function(mouse_function_set_position, mouse_state.saved_x, mouse_state.saved_y);
    // The ranges end one beyond the last pixel; the cursor entries clip.
    mouse_function(mouse_function_horizontal_range, 0, screen_width);
    mouse_function(mouse_function_vertical_range, 0, screen_height);

    screen_driver.mouse_active = 1;
    screen_driver.busy_count = 0;
    cursor_protection.drawn = 0;
    cursor_protection.save_wanted = 1;
    cursor_protection.draw_wanted = 1;
    update_cursor();
    return report(NO_ERROR);
}

int mouse_stop()
{
    screen_driver.busy_count = -1;
    if (screen_driver.mouse_active != 1)
        return report(VESA_NO_MOUSE_INSTALLED);
    mouse_save_position();
    if (cursor_protection.drawn == 1 && screen_driver.restore_cursor_background != nullptr)
        screen_driver.restore_cursor_background();
    cursor_protection.drawn = 0;
    free_background();
    screen_driver.mouse_active = 0;
    mouse_function(mouse_function_reset);  // also removes the event handler
    return report(NO_ERROR);
}

void mouse_poll()
{
    if (screen_driver.mouse_pending == 1 && screen_driver.mouse_active == 1)
        update_cursor();
}

// There is one thread of control: the driver calls the handler between two steps of the main
// flow, so no interrupts need to be held off while the five fields change.
void mouse_event_handler(const mouse_registers& event)
{
    screen_driver.mouse_x = event.cx;
    screen_driver.mouse_y = event.dx;
    screen_driver.mouse_buttons = event.bx;
    screen_driver.mouse_events = event.ax;
    screen_driver.mouse_pending = 1;
}

int mouse_set_position(int x, int y)
{
    if (!inside_screen(x, y))
        return report(VESA_MOUSE_POSITION_OUT_OF_SCREEN);
    mouse_function(mouse_function_set_position, x, y);
    screen_driver.mouse_x = x;
    screen_driver.mouse_y = y;
    if (screen_driver.mouse_active == 1)
        update_cursor();
    return report(NO_ERROR);
}

int mouse_set_range(int x1, int y1, int x2, int y2)
{
    const long long width = cursor_shape != nullptr ? cursor_shape->width : 0;
    const long long height = cursor_shape != nullptr ? cursor_shape->height : 0;
    if (x1 < 0 || y1 < 0 || x2 > screen_width - width - 1 || y2 > screen_height - height - 1)
        return report(VESA_MOUSE_POSITION_OUT_OF_SCREEN);
    // The centre is checked before the driver hears of the range, so that a range whose start
    // lies beyond the screen (x1 above x2) is refused with nothing changed, like every other.
    const long long centre_x = x1 + (static_cast<long long>(x2) - x1) / 2;
    const long long centre_y = y1 + (static_cast<long long>(y2) - y1) / 2;
    if (!inside_screen(centre_x, centre_y))
        return report(VESA_MOUSE_POSITION_OUT_OF_SCREEN);
    mouse_function(mouse_function_horizontal_range, x1, x2);
    mouse_function(mouse_function_vertical_range, y1, y2);
    return mouse_set_position(static_cast<int>(centre_x), static_cast<int>(centre_y));
}

void mouse_set_speed(int horizontal, int vertical)
{
    mouse_function(mouse_function_set_speed, horizontal, vertical);
}

void mouse_save_position()
{
    mouse_state.saved_x = screen_driver.mouse_x;
    mouse_state.saved_y = screen_driver.mouse_y;
}

int mouse_restore_position()
{
    return mouse_set_position(mouse_state.saved_x, mouse_state.saved_y);
}

void mouse_reset()
{
    mouse_function(mouse_function_reset);
}

void set_cursor_colors(int outline_in, int fill_in)
{
    cursor_shape_record* shape = cursor_shape;
    if (shape == nullptr)
        return;
    // Pixels are bytes: the colours and the search for a free transparent value count modulo
    // 256, so an outline of 255 finds 0 or 1 and never a value a byte cannot hold.
    const auto outline = static_cast<std::uint8_t>(outline_in);
    const auto fill = static_cast<std::uint8_t>(fill_in);
    const auto next = [](std::uint8_t v, int step) { return static_cast<std::uint8_t>(v + step); };
    std::uint8_t t = shape->transparent;
    if (t == outline)
        t = next(outline, 1) == fill ? next(outline, 2) : next(outline, 1);
    if (t == fill) {
        t = next(t, 1);
        if (t == outline)
            t = next(outline, 1);
    }

    // One pass through a table: replacing value by value would let the new transparent value
    // (or outline) be taken for an old fill (or outline) and recoloured a second time.
    if (shape->pixels != nullptr && shape->width > 0 && shape->height > 0) {
        std::uint8_t recolour[256];
        for (int v = 0; v < 256; ++v)
            recolour[v] = static_cast<std::uint8_t>(v);
        recolour[shape->fill] = fill;
        recolour[shape->outline] = outline;
        recolour[shape->transparent] = t;
        const long long count = static_cast<long long>(shape->width) * shape->height;
        for (long long k = 0; k < count; ++k)
            shape->pixels[k] = recolour[shape->pixels[k]];
    }
    shape->transparent = t;
    shape->outline = outline;
    shape->fill = fill;
    if (screen_driver.mouse_active == 1)
        update_cursor();
}
