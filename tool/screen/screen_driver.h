// The screen driver record through which all drawing goes, the screen geometry, the bank state
// of banked frame buffers and the cursor-protection protocol.
#pragma once

#include <cstdint>

// Drawing entries, filled at mode set with the linear or the banked variant. Coordinates of the
// pixel and run entries are unsigned 16-bit values; colours are palette indices of which the
// low 8 bits are written. An entry ending in _raw does what its twin does without cursor
// protection (it neither hides nor shows the mouse cursor). The entries do not clip to the
// screen: writes outside video memory are dropped and reads there give 0.
// No entry has a default value: the variant tables must name every one
// (-Wmissing-field-initializers); screen_driver starts with all of them empty.
struct screen_entries {
    // Solid line from (x1, y1) to (x2, y2), both ends included, pixels off the screen left out.
    void (*draw_line)(int x1, int y1, int x2, int y2, int colour);
    // Anti-aliased line over the palette ramp base ... base + shades.
    void (*draw_shaded_line)(int x1, int y1, int x2, int y2, int base, int shades);
    // Draws cursor_shape at (cursor_x, cursor_y), clipped to the screen; adds 2 to clip_area
    // under it and remembers the position as the last drawn one.
    void (*draw_cursor)();
    // Puts the saved background back at the last drawn position; subtracts the 2 again.
    void (*restore_cursor_background)();
    // Saves the screen pixels under the cursor at (cursor_x, cursor_y).
    void (*save_cursor_background)();
    // Writes one pixel.
    void (*set_pixel)(std::uint16_t x, std::uint16_t y, int colour);
    void (*set_pixel_raw)(std::uint16_t x, std::uint16_t y, int colour);
    // Returns the pixel's colour in the low 8 bits (callers mask with 0xFF); 0 outside video
    // memory.
    int (*get_pixel)(std::uint16_t x, std::uint16_t y);
    int (*get_pixel_raw)(std::uint16_t x, std::uint16_t y);
    // Text in the current font, glyph row skip_y on row y, skip_x columns cut on the left, inside
    // max_width by max_height; draw_text also raises busy_count while it works. Returns 0.
    int (*draw_text)(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                     const char* text);
    int (*draw_text_raw)(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text);
    // Writes count bytes into row y from column x on; unless print_mode is PRINT_MODE_OPAQUE,
    // bytes equal to back_color are skipped. Sets last_error to 0 and returns 0.
    int (*put_line)(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                    std::uint16_t count);
    int (*put_line_raw)(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                        std::uint16_t count);
    // Writes all count bytes whatever print_mode says; no cursor protection, last_error kept.
    void (*copy_line_raw)(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                          std::uint16_t count);
    // Reads count bytes of row y from column x on into buffer; places of bytes outside video
    // memory get 0. The linear get_line hides the cursor wherever it is, the banked one only
    // when the run touches it.
    void (*get_line)(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint8_t* buffer);
    void (*get_line_raw)(std::uint16_t x, std::uint16_t y, std::uint16_t count,
                         std::uint8_t* buffer);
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
extern std::uint8_t* clip_area;  // bytes_per_line x screen_height, 0 per byte, +2 under the cursor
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

// A cursor bitmap: width x height pixels row by row; pixels equal to transparent are not drawn,
// outline and fill name the values of the outline and the body. The protection protocol uses
// only width and height.
struct cursor_shape_record {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* pixels = nullptr;
    std::uint8_t outline = 0;
    std::uint8_t fill = 0;
    std::uint8_t transparent = 0;
};

// The built-in arrow, 14 x 16 with its tip at the top-left pixel: outline 2, fill 1,
// transparent 0.
extern cursor_shape_record cursor_arrow;
// Puts the arrow's pixels and colours back to the built-in ones.
void cursor_arrow_reset();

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
// The current cursor; the built-in arrow unless another shape is chosen.
extern cursor_shape_record* cursor_shape;

// Whether the rectangle (x1, y1)-(x2, y2) touches the cursor at (cx, cy). The zone tested is
// w + 1 by h + 1 pixels: all bounds are inclusive.
inline bool touches_cursor(int x1, int y1, int x2, int y2, int cx, int cy)
{
    const long long w = cursor_shape != nullptr ? cursor_shape->width : 0;
    const long long h = cursor_shape != nullptr ? cursor_shape->height : 0;
    const bool x_touch = (x1 <= cx && cx <= x2) || (cx <= x1 && x1 <= cx + w);
    const bool y_touch = (y1 <= cy && cy <= y2) || (cy <= y1 && y1 <= cy + h);
    return x_touch && y_touch;
}

// The work of hide_cursor_in and show_cursor_in once the rectangle touches the cursor: the
// first hide notes where the cursor was hidden and takes it off the screen, the last show
// brings it back.
void hide_cursor_at_touch();
void show_cursor_at_touch();

// Hide the cursor only when the rectangle touches it; always paired with the same rectangle.
// Inline, since the pixel entries call them around every single pixel and mostly nothing is
// to be done.
inline void hide_cursor_in(int x1, int y1, int x2, int y2)
{
    cursor_protection_record& p = cursor_protection;
    if (p.cursor_hide_count != 0) {
        ++p.cursor_hide_count;
        return;
    }
    if (touches_cursor(x1, y1, x2, y2, screen_driver.cursor_x, screen_driver.cursor_y))
        hide_cursor_at_touch();
}
inline void show_cursor_in(int x1, int y1, int x2, int y2)
{
    cursor_protection_record& p = cursor_protection;
    if (p.cursor_hide_count != 1) {
        if (p.cursor_hide_count > 0)
            --p.cursor_hide_count;
        return;
    }
    if (touches_cursor(x1, y1, x2, y2, p.hidden_at_x, p.hidden_at_y))
        show_cursor_at_touch();
}
// hide_cursor_in and show_cursor_in around a single pixel in one step, for the pixel entries.
// While no cursor is shown (no active mouse) and none is hidden, the pair takes nothing off
// the screen and only notes where the cursor would have been hidden: that is done here, with
// one test of the rectangle instead of two, and true returned. Otherwise nothing is done and
// the caller goes through the pair.
inline bool pixel_bracket_noted(int x, int y)
{
    cursor_protection_record& p = cursor_protection;
    if (p.cursor_hide_count != 0 || screen_driver.mouse_active == 1)
        return false;
    // touches_cursor for the rectangle (x, y)-(x + 1, y + 1): x from cx - 1 to cx + w, y from
    // cy - 1 to cy + h.
    const long long cx = screen_driver.cursor_x;
    const long long cy = screen_driver.cursor_y;
    const long long w = cursor_shape != nullptr && cursor_shape->width > 0 ? cursor_shape->width : 0;
    const long long h = cursor_shape != nullptr && cursor_shape->height > 0 ? cursor_shape->height : 0;
    if (x >= cx - 1 && x <= cx + w && y >= cy - 1 && y <= cy + h) {
        p.hidden_at_x = screen_driver.cursor_x;
        p.hidden_at_y = screen_driver.cursor_y;
    }
    return true;
}
// Hide and show unconditionally, around compound drawing.
void hide_cursor();
void show_cursor();
// Moves the cursor to the latest mouse position as the request flags say.
void update_cursor();

// Puts the cursor-protection state back to its initial values and cursor_shape to the arrow.
void cursor_protection_reset();

// Puts screen_driver, the geometry, the bank state and the cursor protection back to their
// initial values and frees clip_area (tests).
void screen_driver_reset();
