// Single-colour runs and what is built from them: lines along the axes, frames, filled
// rectangles, the cleared screen and 3D bevels.
#include <algorithm>
#include <climits>
#include <cstring>

#include "tool/core/tool_state.h"
#include "tool/screen/drawing.h"

drawing_state_record drawing_state;

namespace {

// a + b as a cursor-rectangle corner, held inside the range of int.
int corner(long a, long b)
{
    return static_cast<int>(std::clamp<long>(a + b, INT_MIN, INT_MAX));
}

// Writes the visible part of a run of count pixels of one colour from (x, y), one block copy
// per row from line_buffer; line_buffer must already hold the colour for min(count, 2048) bytes.
void copy_run(long x, long y, long count)
{
    if (screen_driver.copy_line_raw == nullptr || y < 0 || y >= screen_height)
        return;
    long end = std::min<long>(x + count, screen_width);
    x = std::max<long>(x, 0);
    while (x < end) {
        const long n = std::min<long>(end - x, line_buffer_size);
        screen_driver.copy_line_raw(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                                    drawing_state.line_buffer, static_cast<std::uint16_t>(n));
        x += n;
    }
}

void fill_line_buffer(long count, int colour)
{
    const long n = std::clamp<long>(count, 0, line_buffer_size);
    std::memset(drawing_state.line_buffer, colour & 0xFF, static_cast<std::size_t>(n));
}

void fill_rows(int x, int y, int width, int height, int colour)
{
    if (width <= 0 || height <= 0)
        return;
    fill_line_buffer(width, colour);
    const long top = std::max<long>(y, 0);
    const long bottom = std::min<long>(long{y} + height, screen_height);
    for (long row = top; row < bottom; ++row)
        copy_run(x, row, width);
}

}  // namespace

void draw_hline(int x, int y, int length, int colour)
{
    if (length <= 0)
        return;
    fill_line_buffer(length, colour);
    copy_run(x, y, length);
}

void draw_vline(int x, int y, int length, int colour)
{
    if (length < 0)
        return;
    const int bottom_edge = corner(y, long{length} + 1);
    hide_cursor_in(x, y, corner(x, 1), bottom_edge);
    if (screen_driver.set_pixel_raw != nullptr && x >= 0 && x < screen_width) {
        const long bottom = std::min<long>(long{y} + length, screen_height - 1L);
        for (long row = std::max<long>(y, 0); row <= bottom; ++row)
            screen_driver.set_pixel_raw(static_cast<std::uint16_t>(x),
                                        static_cast<std::uint16_t>(row), colour);
    }
    show_cursor_in(x, y, corner(x, 1), bottom_edge);
}

// The top and bottom edges are unprotected runs: the whole frame is bracketed, so that a
// cursor over an edge is taken away before the run and drawn again over it afterwards (the
// columns' own brackets nest inside). Without it, the next removal of the cursor would put its
// old background back over the run.
void draw_frame(int x, int y, int width, int height, int colour)
{
    const int right = corner(x, long{width} + 1);
    const int bottom = corner(y, long{height} + 1);
    hide_cursor_in(x, y, right, bottom);
    draw_hline(x, y, width, colour);
    draw_hline(x, corner(y, height), width, colour);
    draw_vline(x, y, height, colour);
    draw_vline(corner(x, width), y, height, colour);  // also supplies the corner (x + width, y + height)
    show_cursor_in(x, y, right, bottom);
}

void fill_rect(int x, int y, int width, int height, int colour)
{
    const int right = corner(x, width);
    const int bottom = corner(y, height);
    hide_cursor_in(x, y, right, bottom);
    fill_rows(x, y, width, height, colour);
    show_cursor_in(x, y, right, bottom);
}

void fill_rect_raw(int x, int y, int width, int height, int colour)
{
    fill_rows(x, y, width, height, colour);
}

void clear_screen()
{
    fill_rect(0, 0, screen_width, screen_height, 0);
}

void draw_bevel(int x, int y, int width, int height, int light, int dark, int rings)
{
    if (rings <= 0)
        return;
    // Bracketed as a whole like draw_frame: the rings' rows are unprotected runs.
    const int right = corner(x, width);
    const int bottom = corner(y, height);
    hide_cursor_in(x, y, right, bottom);
    // Later edges overwrite earlier ones: each ring's bottom-left corner ends light and its
    // top-right corner dark. Every ring's top edge starts at column x and its left edge at row y.
    for (int k = 0; k < rings; ++k) {
        const long n = long{width} - 1 - k;
        const long m = long{height} - 1 - k;
        if (n <= 0 && m < 0)
            break;  // the rings have closed: nothing more would be drawn
        const int run = static_cast<int>(std::clamp<long>(n, 0, INT_MAX));
        const int column = static_cast<int>(std::clamp<long>(m, -1, INT_MAX));
        draw_hline(x, corner(y, k), run, light);
        draw_hline(corner(x, k), corner(y, m), run, dark);
        draw_vline(corner(x, k), y, column, light);
        draw_vline(corner(x, n), corner(y, k), column, dark);
    }
    show_cursor_in(x, y, right, bottom);
}

void drawing_reset()
{
    drawing_state = drawing_state_record{};
    tool_state.trig_tables_built = 0;
}
