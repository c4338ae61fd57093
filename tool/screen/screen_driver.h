// The screen driver record through which all drawing goes, the screen geometry, the bank state
// of banked frame buffers and the cursor-protection protocol.
#pragma once

#include <cstdint>

// Drawing entries, filled at mode set with the linear or the banked variant. Coordinates of the
// pixel and run entries are unsigned 16-bit values; accesses outside video memory are ignored.
struct screen_entries {
    void (*draw_line)(int x1, int y1, int x2, int y2, int colour) = nullptr;
    void (*draw_shaded_line)(int x1, int y1, int x2, int y2, int base, int shades) = nullptr;
    void (*draw_cursor)() = nullptr;
    void (*restore_cursor_background)() = nullptr;
    void (*save_cursor_background)() = nullptr;
    void (*set_pixel)(std::uint16_t x, std::uint16_t y, int colour) = nullptr;
    void (*set_pixel_raw)(std::uint16_t x, std::uint16_t y, int colour) = nullptr;
    int (*get_pixel)(std::uint16_t x, std::uint16_t y) = nullptr;
    int (*get_pixel_raw)(std::uint16_t x, std::uint16_t y) = nullptr;
    int (*draw_text)(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                     const char* text) = nullptr;
    int (*draw_text_raw)(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text) = nullptr;
    int (*put_line)(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                    std::uint16_t count) = nullptr;
    int (*put_line_raw)(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                        std::uint16_t count) = nullptr;
    void (*copy_line_raw)(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                          std::uint16_t count) = nullptr;
    void (*get_line)(std::uint16_t x, std::uint16_t y, std::uint16_t count,
                     std::uint8_t* buffer) = nullptr;
    void (*get_line_raw)(std::uint16_t x, std::uint16_t y, std::uint16_t count,
                         std::uint8_t* buffer) = nullptr;
};

// The record: mouse and cursor state, the active mode number and the drawing entries.
struct screen_driver_record : screen_entries {
    std::int32_t mouse_active = 0;
    std::int32_t busy_count = 0;
    std::int32_t mouse_x = 0;
    std::int32_t mouse_y = 0;
    std::int32_t mouse_buttons = 0;
    std::int32_t mouse_events = 0;
    std::int32_t mouse_pending = 0;
    std::int32_t cursor_x = 0;
    std::int32_t cursor_y = 0;
    std::int32_t vesa_mode = 0;  // VBE mode number without the linear flag; 0 = no graphics mode
    std::int32_t force_banked = 0;
};

extern screen_driver_record screen_driver;

// The entry tables of the two variants; mode setting copies one of them into screen_driver.
extern const screen_entries linear_entries;
extern const screen_entries banked_entries;

// Installs a whole entry table into screen_driver.
void install_screen_entries(const screen_entries& entries);

// Screen geometry, written when a mode is set.
inline constexpr int line_offset_count = 2048;
extern std::uint32_t bytes_per_line;
extern std::int32_t screen_width;
extern std::int32_t screen_height;
extern std::uint32_t line_offsets[line_offset_count];
extern std::uint8_t* clip_area;  // bytes_per_line x screen_height, 1 per byte, +2 under the cursor
extern std::uint32_t clip_area_size;  // bytes held by clip_area; 0 while it is not allocated
// Test hook: while set, allocating clip_area fails as if the heap were exhausted.
extern bool clip_area_allocation_fails;

// Frame-buffer address of the linear variant (null in a banked mode) and the size of video
// memory in bytes (both variants); pixel and run entries ignore offsets at or beyond it.
extern std::uint8_t* frame_buffer;
extern std::uint32_t frame_buffer_size;

// Window state of a banked frame buffer.
struct bank_state_record {
    std::uint16_t write_window = 0xFFFF;
    std::uint16_t read_window = 0xFFFF;
    std::uint16_t window_segment[2] = {0, 0};
    std::uint16_t current_bank[2] = {0xFFFF, 0xFFFF};
    std::uint16_t bank_shift = 0;
    std::uint16_t window_mask = 0x3FF;
    std::uint16_t window_span = 0;  // granularity in bytes modulo 65536 (64 KB is held as 0)
    // Where the write and the read window show video memory; the bank switch routines move them.
    std::uint8_t* write_base = nullptr;
    std::uint8_t* read_base = nullptr;
    std::uint16_t window_function_segment = 0;
    std::uint16_t window_function_offset = 0;
};

extern bank_state_record bank_state;

// Cursor shape: only width and height are used by the protection protocol.
struct cursor_shape_record {
    std::int32_t width = 14;
    std::int32_t height = 16;
    std::uint8_t* pixels = nullptr;
    std::uint8_t outline = 2;
    std::uint8_t fill = 1;
    std::uint8_t transparent = 0;
};

// Cursor-protection state.
struct cursor_protection_record {
    std::int32_t cursor_hide_count = 0;
    std::int32_t hidden_at_x = -1;
    std::int32_t hidden_at_y = -1;
    std::int32_t drawn = 0;
    std::int32_t save_wanted = 1;
    std::int32_t draw_wanted = 0;
};

extern cursor_protection_record cursor_protection;
extern cursor_shape_record* cursor_shape;

// Hide the cursor only when the rectangle touches it; always paired with the same rectangle.
void hide_cursor_in(int x1, int y1, int x2, int y2);
void show_cursor_in(int x1, int y1, int x2, int y2);
// Hide and show unconditionally, around compound drawing.
void hide_cursor();
void show_cursor();
// Moves the cursor to the latest mouse position as the request flags say.
void update_cursor();

// Puts the cursor-protection state and cursor_shape back to their initial values.
void cursor_protection_reset();

// Puts screen_driver, the geometry, the bank state and the cursor protection back to their
// initial values and frees clip_area (tests).
void screen_driver_reset();
