// The window system's fixed colours, picked from the current palette, and the nearest colour
// of the current palette to a wanted one.
#pragma once

#include <cstdint>

// Slots of gui_colors, named after their wanted colour (6-bit red, green, blue).
enum gui_color_slot : int {
    gui_yellow = 0,    // 63, 63, 0
    gui_magenta = 1,   // 63, 0, 63
    gui_blue = 2,      // 0, 0, 63
    gui_grey45 = 3,    // 45, 45, 45
    gui_grey30 = 4,    // 30, 30, 30
    gui_green = 5,     // 0, 63, 0
    gui_red = 6,       // 63, 0, 0
    gui_grey25 = 7,    // 25, 25, 25
    gui_grey20 = 8,    // 20, 20, 20
    gui_white = 9,     // 63, 63, 63
    gui_grey50 = 10,   // 50, 50, 50
    gui_grey40 = 11,   // 40, 40, 40
    gui_black = 12,    // 0, 0, 0
    gui_color_count = 13,
};

// Palette indices of the window system's colours, one per slot; they reflect the palette as it
// was when setup_gui_colors last ran.
extern std::uint8_t gui_colors[gui_color_count];

// The window system's shades for button faces, lights and shadows, from lightest to darkest,
// copied from the grey slots by setup_gui_colors.
struct window_shades_record {
    std::uint8_t lightest = 0;  // grey 50
    std::uint8_t light = 0;     // grey 45
    std::uint8_t medium = 0;    // grey 40
    std::uint8_t dark = 0;      // grey 30
    std::uint8_t darker = 0;    // grey 25
    std::uint8_t darkest = 0;   // grey 20
};

extern window_shades_record window_shades;

// Puts gui_colors and window_shades back to all zero (tests).
void gui_colors_reset();

// Returns the index 0 ... 255 of the palette_store entry nearest to (r, g, b) by the colour
// distance with tolerance 1 (components modulo 256), the lowest index among equally near ones.
int nearest_color(int r, int g, int b);

// Copies the current palette into pcx_palette (overwriting it) and fills every slot of
// gui_colors with the entry nearest to its colour (tolerance 2), then window_shades and the
// cursor colours from them.
void setup_gui_colors();
