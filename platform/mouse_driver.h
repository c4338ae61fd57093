// The emulated mouse driver behind interrupt 0x33: reset, set position, horizontal and vertical
// range, event handler and speed, with the hardware (driver present or not) chosen by one
// configuration call. Tests read back what the driver was told and move the mouse through the
// installed event handler.
#pragma once

#include <cstdint>

// Functions of interrupt 0x33 that the driver answers (AX on entry).
inline constexpr std::uint16_t mouse_function_reset = 0x00;
inline constexpr std::uint16_t mouse_function_set_position = 0x04;
inline constexpr std::uint16_t mouse_function_horizontal_range = 0x07;
inline constexpr std::uint16_t mouse_function_vertical_range = 0x08;
inline constexpr std::uint16_t mouse_function_set_handler = 0x0C;
inline constexpr std::uint16_t mouse_function_set_speed = 0x0F;

// AX after function 0x00 when a driver is installed.
inline constexpr std::uint16_t mouse_driver_installed = 0xFFFF;

// Event mask bits of function 0x0C and of the AX an event handler receives.
inline constexpr std::uint16_t mouse_event_move = 0x01;
inline constexpr std::uint16_t mouse_event_left_press = 0x02;
inline constexpr std::uint16_t mouse_event_left_release = 0x04;
inline constexpr std::uint16_t mouse_event_right_press = 0x08;
inline constexpr std::uint16_t mouse_event_right_release = 0x10;

struct mouse_registers;

// An event handler as function 0x0C installs it: called with AX = event mask, BX = button
// state, CX = x, DX = y.
using mouse_event_handler_routine = void (*)(const mouse_registers& event);

// The registers of one interrupt 0x33 call: the function reads what it takes and writes its
// answer back. handler stands for ES:EDX of function 0x0C.
struct mouse_registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    mouse_event_handler_routine handler = nullptr;
};

// The emulated hardware.
struct mouse_driver_config {
    bool present = true;  // false: interrupt 0x33 leaves every register as it was
    std::uint16_t buttons = 2;
};

// What the driver holds, as it was told. A reset puts the driver's own values back: position
// at the centre of its 640 x 200 start range, 8 and 16 mickeys per 8 pixels, no handler.
struct mouse_driver_settings {
    int x = 320;
    int y = 100;
    int min_x = 0;
    int max_x = 639;
    int min_y = 0;
    int max_y = 199;
    int mickeys_x = 8;
    int mickeys_y = 16;
    std::uint16_t event_mask = 0;
    mouse_event_handler_routine handler = nullptr;
};

// What tests read back from the emulated driver.
struct mouse_driver_counters {
    int resets = 0;         // answered calls of function 0x00
    int position_sets = 0;  // calls of function 0x04
    int handler_calls = 0;  // events delivered to the handler
};

struct mouse_driver_record {
    mouse_driver_config config;
    mouse_driver_settings settings;
    mouse_driver_counters counters;
};

// Builds the emulated driver: present or absent, with nothing told yet.
void mouse_driver_configure(const mouse_driver_config& config);
// Back to the default driver: present, two buttons.
void mouse_driver_reset();
const mouse_driver_record& mouse_driver_state();

// Interrupt 0x33. Functions 0x00, 0x04, 0x07, 0x08, 0x0C and 0x0F are answered; without a
// driver, or for any other function, the registers stay as they were.
void mouse_interrupt(mouse_registers& registers);

// The mouse moves or a button changes: the driver takes the position and calls the installed
// handler with AX = events, BX = buttons, CX = x, DX = y when the handler's mask holds one of
// the events. Returns whether the handler was called.
bool mouse_driver_event(std::uint16_t events, std::uint16_t buttons, std::uint16_t x,
                        std::uint16_t y);
