// Formatted text output with a text cursor.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tool/core/work_buffers.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/text/text_output.h"
#include "tool/screen/screen_driver.h"

text_output_record text_output;

namespace {

// Puts a rendered picture on the screen at (x, y) row by row; put_line_raw skips pixels equal
// to back_color unless print_mode is PRINT_MODE_OPAQUE, so the text's background shows the
// screen through.
void put_on_screen(const mem_pic& picture, int x, int y)
{
    if (screen_driver.put_line_raw == nullptr || picture.width <= 0)
        return;
    const auto* pixels = static_cast<const std::uint8_t*>(picture.data);
    const long first = std::max(x, 0);
    const long end = std::min<long>(long{x} + picture.width, screen_width);
    if (first >= end)
        return;
    hide_cursor_in(x, y, x + picture.width, y + picture.height);
    for (int r = 0; r < picture.height; ++r) {
        const long row = long{y} + r;
        if (row < 0 || row >= screen_height)
            continue;
        screen_driver.put_line_raw(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(row),
                                   pixels + static_cast<long>(r) * picture.width + (first - x),
                                   static_cast<std::uint16_t>(end - first));
    }
    show_cursor_in(x, y, x + picture.width, y + picture.height);
}

// Copies a rendered picture into the saved screen background at (x, y), the background pixels
// skipped as on the screen, in slices narrower than a row of mem_pic_copy.
void put_in_background(const mem_pic& picture, int x, int y)
{
    if (background_pic == nullptr)
        return;
    constexpr int slice = mem_pic_row_limit - 1;
    for (int sx = 0; sx < picture.width; sx += slice)
        mem_pic_copy(&picture, sx, 0, background_pic, x + sx, y,
                     std::min(slice, picture.width - sx), picture.height, mem_pic_transparent);
}

// Outputs the plain text of length characters at (x, y), cut to max_width. A text too large
// for the scratch picture goes out in two halves by characters, the second where the first
// ended and with the width left.
void output_plain(int output_type, char* text, std::size_t length, int x, int y, int max_width)
{
    int width = 0;
    int height = 0;
    text_extent(text, &width, &height);
    width = std::min(width, std::max(max_width, 0));
    if (length > 1 && static_cast<std::size_t>(width) * height > scratch_picture_size) {
        const std::size_t half = length / 2;
        const char kept = text[half];
        text[half] = 0;
        int first = 0;
        text_extent(text, &first, nullptr);
        first = std::min(first, std::max(max_width, 0));
        output_plain(output_type, text, half, x, y, max_width);
        text[half] = kept;
        output_plain(output_type, text + half, length - half, x + first, y, max_width - first);
        return;
    }
    mem_pic* picture = text_to_pic(max_width, text);
    if (picture == nullptr)
        return;  // no record: nothing is drawn
    put_on_screen(*picture, x, y);
    if (output_type == TEXT_TO_SCREEN_AND_BACKGROUND)
        put_in_background(*picture, x, y);
    scratch_pic_free(picture);
}

}  // namespace

int text_printf(tool_window* window, int output_type, int x, int y, int max_width,
                const char* format, ...)
{
    if (x < 0)
        x = text_output.text_cursor_x;
    if (y < 0)
        y = text_output.text_cursor_y;
    char* const buffer = work_buffers.format_buffer;
    if (format == nullptr || *format == 0 || window != nullptr || buffer == nullptr)
        return y;

    // A formatted text longer than the buffer is cut to its first format_buffer_size - 1 bytes;
    // the buffer never overflows.
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(buffer, format_buffer_size, format, args);
    va_end(args);
    if (wanted < 0)
        buffer[0] = 0;

    int width = 0;
    int height = 0;
    const std::size_t length = static_cast<std::size_t>(text_extent(buffer, &width, &height));
    width = std::min(width, std::max(max_width, 0));
    output_plain(output_type, buffer, length, x, y, max_width);
    text_output.text_cursor_x = x + width;
    text_output.text_cursor_y = y + height;
    return text_output.text_cursor_y;
}

void text_output_reset()
{
    text_output = text_output_record{};
}
