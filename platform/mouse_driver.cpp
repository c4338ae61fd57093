// The emulated mouse driver: the six functions of interrupt 0x33 the toolkit calls and event
// delivery through the installed handler.
#include "platform/mouse_driver.h"

namespace {
// Emulates a mouse driver as one global record of configuration, settings and counters. A program
// changes the settings through mouse_interrupt, which dispatches on AX; mouse_driver_event then
// stores each reported position and calls the handler those settings hold. Configuring replaces
// the whole record, whereas function 0x00 restores the settings alone.
mouse_driver_record mouse_driver;

// A real driver swaps a range given the wrong way round.
void set_range(int& low, int& high, std::uint16_t a, std::uint16_t b)
{
    // The registers are unsigned, so the cast recovers negative bounds: 0xFFF6 and 10 give low -10
    // and high 10.
    const int first = static_cast<std::int16_t>(a);
    const int second = static_cast<std::int16_t>(b);
    low = first < second ? first : second;
    high = first < second ? second : first;
}
}  // namespace

void mouse_driver_configure(const mouse_driver_config& config)
{
    mouse_driver = mouse_driver_record{};
    mouse_driver.config = config;
}

void mouse_driver_reset()
{
    mouse_driver_configure(mouse_driver_config{});
}

const mouse_driver_record& mouse_driver_state()
{
    return mouse_driver;
}

void mouse_interrupt(mouse_registers& r)
{
    mouse_driver_record& m = mouse_driver;
    if (!m.config.present)
        return;
    switch (r.ax) {
    case mouse_function_reset:
        // This drops an installed handler too, so no event is delivered until function 0x0C
        // installs one again.
        m.settings = mouse_driver_settings{};
        ++m.counters.resets;
        r.ax = mouse_driver_installed;
        r.bx = m.config.buttons;
        break;
    case mouse_function_set_position:
        m.settings.x = static_cast<std::int16_t>(r.cx);
        m.settings.y = static_cast<std::int16_t>(r.dx);
        ++m.counters.position_sets;
        break;
    case mouse_function_horizontal_range:
        set_range(m.settings.min_x, m.settings.max_x, r.cx, r.dx);
        break;
    case mouse_function_vertical_range:
        set_range(m.settings.min_y, m.settings.max_y, r.cx, r.dx);
        break;
    case mouse_function_set_handler:
        m.settings.event_mask = r.cx;
        m.settings.handler = r.handler;
        break;
    case mouse_function_set_speed:
        m.settings.mickeys_x = static_cast<std::int16_t>(r.cx);
        m.settings.mickeys_y = static_cast<std::int16_t>(r.dx);
        break;
    default:
        break;
    }
}

bool mouse_driver_event(std::uint16_t events, std::uint16_t buttons, std::uint16_t x,
                        std::uint16_t y)
{
    mouse_driver_record& m = mouse_driver;
    if (!m.config.present)
        return false;
    m.settings.x = x;
    m.settings.y = y;
    // The position stays updated even when nothing is delivered. One shared bit is enough: mask
    // 0x02 accepts events 0x03 but not 0x01.
    if (m.settings.handler == nullptr || (events & m.settings.event_mask) == 0)
        return false;
    mouse_registers event;
    event.ax = events;
    event.bx = buttons;
    event.cx = x;
    event.dx = y;
    // Counted before the call, so a handler that reads the counters finds its own call included.
    ++m.counters.handler_calls;
    m.settings.handler(event);
    return true;
}
