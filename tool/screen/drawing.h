// Drawing primitives on the 8-bit screen: runs, rectangles, bevels, saved frames and circles.
// The line and text drawing are entries of screen_driver (draw_line, draw_shaded_line,
// draw_text, draw_text_raw).
//
// Every primitive clips its pixels to the screen (0 <= x < screen_width, 0 <= y < screen_height):
// a shape near or across the edges is drawn where it is visible and touches nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/screen/screen_driver.h"

inline constexpr int line_buffer_size = 2048;
inline constexpr int trig_table_size = 65536;

struct drawing_state_record {
    std::uint8_t line_buffer[line_buffer_size] = {};  // one colour, for runs of that colour
    // Allocator of saved frames; tests replace it to make an allocation fail.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern drawing_state_record drawing_state;

// 65536 x sin and 65536 x cos of 65536 angles over the full circle, built by the first circle
// (tool_state.trig_tables_built tells whether they exist).
struct trig_tables_record {
    std::int32_t sine_table[trig_table_size];
    std::int32_t cosine_table[trig_table_size];
};

extern trig_tables_record trig_tables;

// Builds sine_table and cosine_table unless they exist.
void build_trig_tables();

// A screen frame with the pixels it covered: top row, bottom row (width bytes each), left column
// without its last pixel (height bytes), right column (height + 1 bytes).
struct frame_record {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* pixels;  // 2 x width + 2 x height + 6 bytes
};

// Whether (x, y) lies on the visible screen.
inline bool on_screen(long x, long y)
{
    return x >= 0 && y >= 0 && x < screen_width && y < screen_height;
}

// Run of length pixels from (x, y) to the right; no cursor protection.
void draw_hline(int x, int y, int length, int colour);
// Column x from y to y + length inclusive (length + 1 pixels).
void draw_vline(int x, int y, int length, int colour);
// Outline from (x, y) to (x + width, y + height) inclusive.
void draw_frame(int x, int y, int width, int height, int colour);
// Fills x ... x + width - 1 by y ... y + height - 1; fill_rect_raw without cursor protection.
void fill_rect(int x, int y, int width, int height, int colour);
void fill_rect_raw(int x, int y, int width, int height, int colour);
// Fills the whole screen with colour 0.
void clear_screen();
// 3D frame of rings rings, lit from the top left; nothing when rings <= 0.
void draw_bevel(int x, int y, int width, int height, int light, int dark, int rings);
// Draws a frame and returns the pixels it covered, or null with last_error 300 without memory.
[[nodiscard]] frame_record* save_frame(int x, int y, int width, int height, int colour);
// Puts the pixels of a saved frame back and frees the record. Returns 0, or 207
// (VESA_NO_RECTANGLE) for a null record.
int restore_frame(frame_record* record);
// Circle outline of about 8 x radius points. Returns 0.
int draw_circle(int cx, int cy, int radius, int colour);

// Puts the drawing state back to its initial values and forgets the trig tables (tests).
void drawing_reset();

