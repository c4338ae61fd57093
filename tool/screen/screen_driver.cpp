// The screen driver record, the screen geometry and the bank state.
#include "tool/screen/screen_driver.h"

#include <algorithm>
#include <iterator>

#include "tool/screen/clip_area.h"

// Holds the global state that the drawing code shares: the driver record, the geometry, the frame
// buffer and the bank state. Installing a variant fills in the drawing entries, and the reset
// empties them again, so they must be installed before any is called.
screen_driver_record screen_driver;

std::uint32_t bytes_per_line = 0;
std::int32_t screen_width = 0;
std::int32_t screen_height = 0;
std::uint32_t line_offsets[line_offset_count] = {};
std::uint8_t* clip_area = nullptr;
std::uint32_t clip_area_size = 0;
bool clip_area_allocation_fails = false;

std::uint8_t* frame_buffer = nullptr;
std::uint32_t frame_buffer_size = 0;

bank_state_record bank_state;

void install_screen_entries(const screen_entries& entries)
{
    // Assigning through the base type replaces only the function pointers; mouse, cursor and mode
    // fields keep their values.
    static_cast<screen_entries&>(screen_driver) = entries;
}

void screen_driver_reset()
{
    screen_driver = screen_driver_record{};
    bytes_per_line = 0;
    screen_width = 0;
    screen_height = 0;
    std::fill(std::begin(line_offsets), std::end(line_offsets), 0u);
    clip_area_free();
    clip_area_allocation_fails = false;
    frame_buffer = nullptr;
    frame_buffer_size = 0;
    bank_state = bank_state_record{};
    cursor_protection_reset();
}
