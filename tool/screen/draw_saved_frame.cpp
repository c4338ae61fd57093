// Frames that remember the pixels they cover, for outlines drawn over the screen and taken
// away again (rubber bands, focus frames).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/drawing.h"

namespace {

// Frame sizes are held to what 16-bit coordinates can reach, so the pixel block stays small
// and its size cannot wrap; a negative size is a frame of width (height) 0.
constexpr int largest_frame_side = 65535;

void* allocate(std::size_t size)
{
    return drawing_state.allocate != nullptr ? drawing_state.allocate(size) : std::malloc(size);
}

// The visible part [first, first + count) of row y between columns x and x + width.
bool visible_run(long x, long y, long width, long& first, long& count)
{
    if (y < 0 || y >= screen_height)
        return false;
    first = std::max<long>(x, 0);
    count = std::min<long>(x + width, screen_width) - first;
    return count > 0;
}

void read_row(long x, long y, long width, std::uint8_t* to)
{
    long first;
    long count;
    if (screen_driver.get_line_raw != nullptr && visible_run(x, y, width, first, count))
        screen_driver.get_line_raw(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(y),
                                   static_cast<std::uint16_t>(count), to + (first - x));
}

void write_row(long x, long y, long width, const std::uint8_t* from)
{
    long first;
    long count;
    if (screen_driver.put_line_raw != nullptr && visible_run(x, y, width, first, count))
        screen_driver.put_line_raw(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(y),
                                   from + (first - x), static_cast<std::uint16_t>(count));
}

void read_column(long x, long y, long count, std::uint8_t* to)
{
    for (long j = 0; j < count; ++j)
        if (screen_driver.get_pixel_raw != nullptr && on_screen(x, y + j))
            to[j] = static_cast<std::uint8_t>(screen_driver.get_pixel_raw(
                static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y + j)));
}

void write_column(long x, long y, long count, const std::uint8_t* from)
{
    for (long j = 0; j < count; ++j)
        if (screen_driver.set_pixel_raw != nullptr && on_screen(x, y + j))
            screen_driver.set_pixel_raw(static_cast<std::uint16_t>(x),
                                        static_cast<std::uint16_t>(y + j), from[j]);
}

}  // namespace

frame_record* save_frame(int x, int y, int width, int height, int colour)
{
    width = std::clamp(width, 0, largest_frame_side);
    height = std::clamp(height, 0, largest_frame_side);
    const std::size_t size = 2 * std::size_t(width) + 2 * std::size_t(height) + 6;
    auto* record = static_cast<frame_record*>(allocate(sizeof(frame_record)));
    auto* pixels = static_cast<std::uint8_t*>(allocate(size));
    if (record == nullptr || pixels == nullptr) {
        std::free(record);
        std::free(pixels);
        tool_state.last_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    std::memset(pixels, 0, size);  // parts off the screen are kept as 0 and never put back

    hide_cursor();
    const long w = width;
    const long h = height;
    read_row(x, y, w, pixels);
    read_row(x, y + h, w, pixels + w);
    read_column(x, y, h, pixels + 2 * w);
    read_column(x + w, y, h + 1, pixels + 2 * w + h);
    draw_frame(x, y, width, height, colour);
    show_cursor();

    *record = frame_record{x, y, width, height, pixels};
    return record;
}

int restore_frame(frame_record* record)
{
    if (record == nullptr)
        return VESA_NO_RECTANGLE;
    const std::int32_t saved_print_mode = tool_state.print_mode;
    tool_state.print_mode = PRINT_MODE_OPAQUE;
    hide_cursor();
    const long x = record->x;
    const long y = record->y;
    const long w = record->width;
    const long h = record->height;
    write_row(x, y, w, record->pixels);
    write_row(x, y + h, w, record->pixels + w);
    write_column(x, y, h, record->pixels + 2 * w);
    write_column(x + w, y, h + 1, record->pixels + 2 * w + h);
    std::free(record->pixels);
    std::free(record);
    tool_state.print_mode = saved_print_mode;
    show_cursor();
    return NO_ERROR;
}
