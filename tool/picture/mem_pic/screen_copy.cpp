// Screen-to-screen copies of rectangles, one row at a time through row_buffer.
#include "tool/picture/mem_pic/mem_pic.h"

#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/screen_driver.h"

using namespace mem_pic_rows;

namespace {

int copy(int x, int y, int w, int h, int dx, int dy, bool protect)
{
    if (screen_driver.copy_line_raw == nullptr)
        return 0;
    long long from_x = x, from_y = y, to_x = dx, to_y = dy, width = w, height = h;
    const int columns = screen_columns();
    const int rows = screen_rows();
    // Both rectangles stay on the screen; a row passes through the row buffer whole.
    if (!clip_span(from_x, width, to_x, columns) || !clip_span(from_y, height, to_y, rows) ||
        !clip_span(to_x, width, from_x, columns) || !clip_span(to_y, height, from_y, rows))
        return 0;
    if (width > mem_pic_row_limit)
        width = mem_pic_row_limit;
    const auto x1 = static_cast<int>(from_x), y1 = static_cast<int>(from_y);
    const auto x2 = static_cast<int>(from_x + width), y2 = static_cast<int>(from_y + height);
    const auto count = static_cast<std::uint16_t>(width);
    if (protect)
        hide_cursor_in(x1, y1, x2, y2);
    // Upwards copies run top to bottom, the others bottom to top, so overlapping rows are read
    // before they are overwritten.
    const bool top_down = to_y < from_y;
    for (long long step = 0; step < height; ++step) {
        const long long i = top_down ? step : height - 1 - step;
        screen_driver.get_line_raw(static_cast<std::uint16_t>(from_x), static_cast<std::uint16_t>(from_y + i), count,
                                   row_buffer);
        screen_driver.copy_line_raw(static_cast<std::uint16_t>(to_x), static_cast<std::uint16_t>(to_y + i), row_buffer,
                                    count);
    }
    if (protect)
        show_cursor_in(x1, y1, x2, y2);
    return 0;
}

}  // namespace

int screen_copy(int x, int y, int w, int h, int dx, int dy)
{
    return copy(x, y, w, h, dx, dy, true);
}

int screen_copy_raw(int x, int y, int w, int h, int dx, int dy)
{
    return copy(x, y, w, h, dx, dy, false);
}
