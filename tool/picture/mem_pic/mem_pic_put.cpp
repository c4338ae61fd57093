// Drawing a memory picture, whole or in part, onto the screen.
#include "tool/picture/mem_pic/mem_pic.h"

#include <cstdio>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/screen_driver.h"

using namespace mem_pic_rows;

namespace {

// Draws the part (sx, sy, w, h), already inside the picture and at most a row buffer wide, at
// (x, y).
void draw(const mem_pic& picture, long long x, long long y, long long sx, long long sy, long long w, long long h,
          bool protect)
{
    // Rows lie end to end without padding, both in the block and in the swap file, so pixel (sx,
    // sy) is at byte sy * width + sx. In a picture 100 wide, (10, 2) is at byte 210.
    const std::size_t width = static_cast<std::size_t>(picture.width);
    const auto count = static_cast<int>(w);
    const auto x1 = static_cast<int>(x), y1 = static_cast<int>(y);
    const auto x2 = static_cast<int>(x + w), y2 = static_cast<int>(y + h);

    if (picture.kind == SPEICHER) {
        const auto* pixels = static_cast<const std::uint8_t*>(picture.data);
        if (protect)
            hide_cursor_in(x1, y1, x2, y2);
        // The target may still lie partly off the screen here; put_screen_row drops what falls
        // outside, row by row. The cursor is hidden once around the whole loop, not for each row.
        for (long long i = 0; i < h; ++i)
            put_screen_row(x, y + i, pixels + static_cast<std::size_t>(sy + i) * width + static_cast<std::size_t>(sx),
                           count);
        if (protect)
            show_cursor_in(x1, y1, x2, y2);
        return;
    }
    if (picture.kind != HD_SPEICHER)
        return;
    file_handle file = open_swap(picture, "rb");
    if (file == nullptr) {
        mem_pic_error = FILE_OPEN_ERROR;
        return;
    }
    // row_data points at row_buffer while the rows pass through it and is null again at the end.
    // The failed open above returns before this, leaving row_data as it was.
    tool_state.row_data = row_buffer;
    std::fseek(file.get(), static_cast<long>(static_cast<std::size_t>(sy) * width + static_cast<std::size_t>(sx)),
               SEEK_SET);
    if (protect)
        hide_cursor_in(x1, y1, x2, y2);
    for (long long i = 0; i < h; ++i) {
        const std::size_t got = std::fread(row_buffer, 1, static_cast<std::size_t>(count), file.get());
        // row_buffer still holds the previous row, so without zeroing the tail a short read would
        // draw old pixels again.
        if (got < static_cast<std::size_t>(count))
            std::memset(row_buffer + got, 0, static_cast<std::size_t>(count) - got);  // file cut short
        put_screen_row(x, y + i, row_buffer, count);
        // The read stopped count bytes into the part, so skipping the rest of the width lands on
        // the same column one row down: width 100 and count 30 skip 70.
        std::fseek(file.get(), static_cast<long>(width - static_cast<std::size_t>(count)), SEEK_CUR);
    }
    if (protect)
        show_cursor_in(x1, y1, x2, y2);
    tool_state.row_data = nullptr;
}

// Returns 0 on every path; a swap file that cannot be opened shows only in mem_pic_error.
int put_part(const mem_pic* picture, int x, int y, int sx, int sy, int w, int h, bool protect)
{
    if (picture == nullptr || picture->data == nullptr)
        return 0;
    if (sy > picture->height || sx > picture->width)
        return 0;
    // The wider type keeps negating a start or adding a length from overflowing int.
    long long to_x = x, to_y = y, from_x = sx, from_y = sy, width = w, height = h;
    if (!clip_span(from_x, width, to_x, picture->width) || !clip_span(from_y, height, to_y, picture->height))
        return 0;
    // A wider part loses its right-hand columns, for pictures in memory too, because draw reads
    // swap rows into row_buffer.
    if (width > mem_pic_row_limit)
        width = mem_pic_row_limit;
    draw(*picture, to_x, to_y, from_x, from_y, width, height, protect);
    return 0;
}

}  // namespace

int mem_pic_put(const mem_pic* picture, int x, int y)
{
    // put_part tests for null as well, but the width and height are read before it is called.
    if (picture == nullptr)
        return 0;
    return put_part(picture, x, y, 0, 0, picture->width, picture->height, true);
}

// Like mem_pic_put, but the cursor is neither hidden nor shown again around the drawing.
int mem_pic_put_raw(const mem_pic* picture, int x, int y)
{
    if (picture == nullptr)
        return 0;
    return put_part(picture, x, y, 0, 0, picture->width, picture->height, false);
}

int mem_pic_put_part(const mem_pic* picture, int x, int y, int sx, int sy, int w, int h)
{
    return put_part(picture, x, y, sx, sy, w, h, true);
}

int mem_pic_put_part_raw(const mem_pic* picture, int x, int y, int sx, int sy, int w, int h)
{
    return put_part(picture, x, y, sx, sy, w, h, false);
}
