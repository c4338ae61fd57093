// The cursor entries of a screen variant, written once over the variant's runs: save the pixels
// under the cursor, draw the cursor, put the pixels back. Each row of the cursor is one run, so
// the banked variant reads through the read window and writes through the write window and
// moves on to the next bank where a row crosses the end of the window.
//
// The entries work only while the mouse is started (there is a background buffer); the
// background goes back only where a cursor was drawn and not yet removed, so clip_area counts
// every drawn cursor exactly once.
#pragma once

#include <cstdint>

#include "tool/screen/mouse.h"
#include "tool/screen/pixel_runs.h"
#include "tool/screen/screen_driver.h"

// The part of cursor_shape at (x, y) that lies on the screen (rows below screen_height and
// columns right of screen_width are cut).
cursor_clip clip_cursor(std::int32_t x, std::int32_t y);
// Whether the background buffer holds a whole cursor_shape.
bool background_holds_cursor();
// Adds delta to the clip_area byte of every pixel of the clipped part.
void mark_clip_area(const cursor_clip& clip, int delta);

// Calls row(offset, index, n) for each row of the clipped part: n bytes of video memory from
// offset on, matching bitmap and buffer places from index on.
template <class Row>
void for_each_cursor_row(const cursor_clip& clip, Row row)
{
    for (std::int32_t r = clip.first_row; r < clip.first_row + clip.rows; ++r) {
        const auto x = static_cast<std::uint16_t>(clip.x + clip.first_column);
        const auto y = static_cast<std::uint16_t>(clip.y + r);
        std::uint32_t offset = 0;
        const std::uint32_t n = clip_run(x, y, static_cast<std::uint32_t>(clip.columns), offset);
        if (n > 0)
            row(offset, static_cast<std::uint32_t>(r * clip.width + clip.first_column), n);
    }
}

template <class Runs>
struct cursor_entries {
    static void save_cursor_background()
    {
        if (!background_holds_cursor())
            return;
        std::uint8_t* buffer = mouse_state.background.get();
        for_each_cursor_row(clip_cursor(screen_driver.cursor_x, screen_driver.cursor_y),
                            [buffer](std::uint32_t offset, std::uint32_t index, std::uint32_t n) {
                                Runs::read_run(offset, buffer + index, n);
                            });
    }

    static void draw_cursor()
    {
        if (!background_holds_cursor() || cursor_shape->pixels == nullptr)
            return;
        const cursor_clip clip = clip_cursor(screen_driver.cursor_x, screen_driver.cursor_y);
        const std::uint8_t* pixels = cursor_shape->pixels;
        const run_skip skip = skipping(cursor_shape->transparent);
        for_each_cursor_row(clip, [pixels, skip](std::uint32_t offset, std::uint32_t index,
                                                 std::uint32_t n) {
            Runs::write_run(offset, pixels + index, n, skip);
        });
        mark_clip_area(clip, 2);
        mouse_state.drawn = clip;
        mouse_state.cursor_on_screen = true;
    }

    static void restore_cursor_background()
    {
        if (!mouse_state.cursor_on_screen || mouse_state.background == nullptr)
            return;
        const std::uint8_t* buffer = mouse_state.background.get();
        for_each_cursor_row(mouse_state.drawn, [buffer](std::uint32_t offset, std::uint32_t index,
                                                        std::uint32_t n) {
            Runs::write_run(offset, buffer + index, n, opaque_run);
        });
        mark_clip_area(mouse_state.drawn, -2);
        mouse_state.cursor_on_screen = false;
    }
};
