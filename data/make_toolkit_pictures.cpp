// Draws the toolkit's 19 button pictures with the toolkit's own drawing primitives and saves
// each as a 256-colour PCX file with pcx_save:
//
//     make_toolkit_pictures <directory>
//
// writes screen.pcx, reboot.pcx, ... game.pcx into the directory (data/tool.dat in the source
// tree; a test regenerates them and compares the bytes). Every picture is 13 x 13 pixels, the
// default button size of tool.ini: a light grey face with a bevel lit from the top left and a
// symbol inside, in the 16 EGA colours (the rest of the palette is black).
#include <cstdio>
#include <string>

#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/startup/embedded_font.h"
#include "tool/screen/font.h"
#include "tool/picture/pcx/pcx_writer.h"
#include "tool/screen/drawing.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/vesa_mode.h"

namespace {

constexpr int size = 13;
constexpr int centre = 6;

enum colour : int {
    BLACK = 0, BLUE = 1, GREEN = 2, RED = 4, BROWN = 6, LIGHT_GREY = 7, DARK_GREY = 8, YELLOW = 14,
    WHITE = 15
};

// The EGA colours in 6-bit components.
constexpr std::uint8_t ega_palette[16 * 3] = {
    0, 0, 0,    0, 0, 42,   0, 42, 0,   0, 42, 42,   42, 0, 0,   42, 0, 42,   42, 21, 0,   42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63,  63, 21, 21, 63, 21, 63,  63, 63, 21,  63, 63, 63};

// Each picture is drawn at the screen's top-left corner and saved from there.

// A ring of radius r around (cx, cy), one pixel wide (midpoint circle: at small radii the
// toolkit's draw_circle gives too few points), leaving out the pixels for which skip is true.
void ring(int cx, int cy, int r, int c, bool (*skip)(int dx, int dy) = nullptr)
{
    auto plot = [&](int dx, int dy) {
        if (skip == nullptr || !skip(dx, dy))
            screen_driver.set_pixel(static_cast<std::uint16_t>(cx + dx), static_cast<std::uint16_t>(cy + dy), c);
    };
    int x = 0;
    int y = r;
    int d = 1 - r;
    while (x <= y) {
        for (int sx : {x, -x})
            for (int sy : {y, -y}) {
                plot(sx, sy);
                plot(sy, sx);
            }
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

// Triangles of rows growing by one pixel on each side, apex first.
void triangle_up(int apex_y, int rows, int c)
{
    for (int r = 0; r < rows; ++r)
        draw_hline(centre - r, apex_y + r, 2 * r + 1, c);
}
void triangle_down(int apex_y, int rows, int c)
{
    for (int r = 0; r < rows; ++r)
        draw_hline(centre - r, apex_y - r, 2 * r + 1, c);
}
void triangle_left(int apex_x, int columns, int c)
{
    for (int k = 0; k < columns; ++k)
        draw_vline(apex_x + k, centre - k, 2 * k, c);
}
void triangle_right(int apex_x, int columns, int c)
{
    for (int k = 0; k < columns; ++k)
        draw_vline(apex_x - k, centre - k, 2 * k, c);
}

void up() { triangle_up(4, 5, BLACK); }
void down() { triangle_down(8, 5, BLACK); }
void left() { triangle_left(4, 5, BLACK); }
void right() { triangle_right(8, 5, BLACK); }
void page_up()
{
    triangle_up(2, 4, BLACK);
    triangle_up(6, 4, BLACK);
}
void page_down()
{
    triangle_down(10, 4, BLACK);
    triangle_down(6, 4, BLACK);
}

void ok()  // a green tick
{
    for (int d = 0; d < 2; ++d) {
        screen_driver.draw_line(2, 6 + d, 4, 8 + d, GREEN);
        screen_driver.draw_line(4, 8 + d, 9, 3 + d, GREEN);
    }
}

void not_ok()  // a red "no" sign
{
    ring(centre, centre, 4, RED);
    screen_driver.draw_line(3, 9, 9, 3, RED);
}

void close()  // a black cross
{
    for (int d = 0; d < 2; ++d) {
        screen_driver.draw_line(3 + d, 3, 8 + d, 9, BLACK);
        screen_driver.draw_line(3 + d, 9, 8 + d, 3, BLACK);
    }
}

void hide() { fill_rect(3, 8, 7, 2, BLACK); }  // a bar at the bottom: minimise

void move()  // a cross of four arrows
{
    draw_hline(2, centre, 9, BLACK);
    draw_vline(centre, 2, 8, BLACK);
    draw_hline(5, 3, 3, BLACK);
    draw_hline(5, 9, 3, BLACK);
    draw_vline(3, 5, 2, BLACK);
    draw_vline(9, 5, 2, BLACK);
}

void screen()  // a monitor with a blue picture on its stand
{
    draw_frame(2, 2, 8, 6, BLACK);
    fill_rect(3, 3, 7, 5, BLUE);
    draw_vline(centre, 9, 0, BLACK);
    draw_hline(4, 10, 5, BLACK);
}

void reboot()  // a ring open at the top right, its end an arrow head: start again
{
    ring(centre, 7, 4, BLACK, [](int dx, int dy) { return dx > 0 && dy < 0; });
    draw_vline(7, 1, 4, BLACK);
    draw_vline(8, 2, 2, BLACK);
    draw_vline(9, 3, 0, BLACK);
}

void config()  // three sliders
{
    for (int x : {3, 6, 9})
        draw_vline(x, 2, 8, DARK_GREY);
    fill_rect(2, 4, 3, 2, BLACK);
    fill_rect(5, 7, 3, 2, BLACK);
    fill_rect(8, 3, 3, 2, BLACK);
}

void tray()
{
    draw_hline(2, 10, 9, BLACK);
    draw_vline(2, 8, 2, BLACK);
    draw_vline(10, 8, 2, BLACK);
}

void read()  // a blue arrow down into a tray: load
{
    draw_vline(centre, 2, 3, BLUE);
    triangle_down(8, 3, BLUE);
    tray();
}

void write()  // a red arrow up out of a tray: save
{
    triangle_up(2, 3, RED);
    draw_vline(centre, 5, 3, RED);
    tray();
}

void exit_door()  // a brown door in its frame, the knob in yellow
{
    draw_frame(3, 2, 6, 9, BLACK);
    fill_rect(4, 3, 5, 8, BROWN);
    draw_hline(7, 7, 1, YELLOW);
}

void help()  // a blue question mark of the default font
{
    tool_state.text_mode = 2;  // every glyph pixel in text_color
    tool_state.text_color = BLUE;
    tool_state.print_mode = PRINT_MODE_TRANSPARENT;  // glyph background leaves the face as it is
    (void)screen_driver.draw_text(0, 0, 4, 0, 6, size, "?");
    tool_state.print_mode = PRINT_MODE_OPAQUE;
}

void game()  // a joystick: base, stick and a red ball
{
    fill_rect(3, 8, 7, 3, BLACK);
    draw_vline(centre, 4, 4, BLACK);
    fill_rect(5, 2, 3, 3, RED);
    draw_hline(8, 9, 1, RED);
}

struct picture {
    const char* name;
    void (*symbol)();
};

constexpr picture pictures[] = {
    {"screen.pcx", screen}, {"reboot.pcx", reboot}, {"config.pcx", config},
    {"read.pcx", read},     {"write.pcx", write},   {"ok.pcx", ok},
    {"not_ok.pcx", not_ok}, {"up.pcx", up},         {"down.pcx", down},
    {"left.pcx", left},     {"right.pcx", right},   {"dup.pcx", page_up},
    {"ddown.pcx", page_down}, {"close.pcx", close}, {"hide.pcx", hide},
    {"move.pcx", move},     {"exit.pcx", exit_door}, {"help.pcx", help},
    {"game.pcx", game},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("Usage: make_toolkit_pictures <directory>\n");
        return 1;
    }
    diagnostics.verbosity = -1;
    if (vesa_set(0) != 0)
        return 2;
    (void)set_palette_range(0, 16, ega_palette);
    if (font_load_bytes(embedded_default_font, embedded_default_font_size, &font_state.default_font) != 0)
        return 2;

    int status = 0;
    for (const picture& p : pictures) {
        fill_rect(0, 0, size, size, LIGHT_GREY);
        draw_bevel(0, 0, size, size, WHITE, DARK_GREY, 1);
        p.symbol();
        const std::string path = std::string(argv[1]) + "/" + p.name;
        if (pcx_save(0, 0, size, size, path.c_str()) != 0) {
            std::printf("Couldn't write %s\n", path.c_str());
            status = 3;
        }
    }
    (void)font_free(&font_state.default_font);
    (void)vesa_text_mode();
    return status;
}
