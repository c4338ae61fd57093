// The window system's colours: nearest palette entries to fixed targets, and the shades taken
// from them.
#include "tool/screen/gui_colors.h"

#include <cstring>

#include "tool/screen/color_distance.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/mouse.h"
#include "tool/screen/palette_store.h"

std::uint8_t gui_colors[gui_color_count] = {};
window_shades_record window_shades;

namespace {

struct wanted_color {
    int r, g, b;
};

// Wanted colour of each slot, in slot order.
constexpr wanted_color slot_targets[gui_color_count] = {
    {63, 63, 0}, {63, 0, 63}, {0, 0, 63},    {45, 45, 45}, {30, 30, 30}, {0, 63, 0},  {63, 0, 0},
    {25, 25, 25}, {20, 20, 20}, {63, 63, 63}, {50, 50, 50}, {40, 40, 40}, {0, 0, 0},
};

// The order in which the slots are looked up: white and black first, then the greys, then the
// pure colours.
constexpr int lookup_order[gui_color_count] = {
    gui_white, gui_black, gui_grey50, gui_grey45, gui_grey40, gui_grey30, gui_grey25,
    gui_grey20, gui_red, gui_green, gui_blue, gui_yellow, gui_magenta,
};

constexpr int nearest_color_tolerance = 1;
// Two steps of a 6-bit component count as equal when the window colours are picked, so a
// nearly grey entry still serves as grey.
constexpr int gui_color_tolerance = 2;

}  // namespace

void gui_colors_reset()
{
    std::memset(gui_colors, 0, sizeof gui_colors);
    window_shades = window_shades_record{};
}

int nearest_color(int r, int g, int b)
{
    return nearest_palette_index(r, g, b, palette_store, 0, palette_entries - 1, nearest_color_tolerance);
}

void setup_gui_colors()
{
    // pcx_palette is the working copy of the current palette.
    get_palette_range(0, palette_entries, pcx_palette);
    for (const int slot : lookup_order) {
        const wanted_color& c = slot_targets[slot];
        gui_colors[slot] =
            nearest_palette_index(c.r, c.g, c.b, pcx_palette, 0, palette_entries - 1, gui_color_tolerance);
    }
    window_shades.lightest = gui_colors[gui_grey50];
    window_shades.dark = gui_colors[gui_grey30];
    window_shades.darkest = gui_colors[gui_grey20];
    window_shades.darker = gui_colors[gui_grey25];
    window_shades.medium = gui_colors[gui_grey40];
    window_shades.light = gui_colors[gui_grey45];
    // Cursor colours: the outline nearest to black, the fill nearest to white.
    set_cursor_colors(gui_colors[gui_black], gui_colors[gui_white]);
}
