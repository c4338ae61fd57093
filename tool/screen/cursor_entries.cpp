// What the cursor entries of both variants share: clipping the cursor to the screen and
// counting it in clip_area.
#include "tool/screen/cursor_entries.h"

#include <algorithm>

cursor_clip clip_cursor(std::int32_t x, std::int32_t y)
{
    cursor_clip clip;
    clip.x = x;
    clip.y = y;
    if (cursor_shape == nullptr || cursor_shape->width <= 0 || cursor_shape->height <= 0)
        return clip;
    clip.width = cursor_shape->width;
    // Rows also stop at the end of line_offsets; a position left of or above the screen (which
    // the driver's ranges never give) loses its columns and rows there too.
    const long long right = std::min<long long>(cursor_shape->width, 1LL * screen_width - x);
    const long long bottom = std::min<long long>(
        cursor_shape->height, std::min<long long>(screen_height, line_offset_count) - 1LL * y);
    const long long left = std::max<long long>(0, -1LL * x);
    const long long top = std::max<long long>(0, -1LL * y);
    if (right <= left || bottom <= top)
        return clip;
    clip.first_column = static_cast<std::int32_t>(left);
    clip.columns = static_cast<std::int32_t>(right - left);
    clip.first_row = static_cast<std::int32_t>(top);
    clip.rows = static_cast<std::int32_t>(bottom - top);
    return clip;
}

bool background_holds_cursor()
{
    if (mouse_state.background == nullptr || cursor_shape == nullptr)
        return false;
    const long long size = 1LL * cursor_shape->width * cursor_shape->height;
    return size > 0 && static_cast<unsigned long long>(size) <= mouse_state.background_size;
}

void mark_clip_area(const cursor_clip& clip, int delta)
{
    if (clip_area == nullptr)
        return;
    for (std::int32_t r = clip.first_row; r < clip.first_row + clip.rows; ++r) {
        const std::uint32_t row = line_offsets[clip.y + r];
        for (std::int32_t c = clip.first_column; c < clip.first_column + clip.columns; ++c) {
            const std::uint32_t i = row + static_cast<std::uint32_t>(clip.x + c);
            if (i < clip_area_size)
                clip_area[i] = static_cast<std::uint8_t>(clip_area[i] + delta);
        }
    }
}
