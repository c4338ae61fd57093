// The pixel and run entries of both screen variants, written once over an access policy that
// knows how video memory is addressed (linear_runs, banked_runs). Cursor bracketing, busy_count,
// print_mode and the clipping at the end of video memory live here.
#pragma once

#include <cstdint>
#include <cstring>

#include "tool/core/tool_state.h"
#include "tool/screen/pixel_access.h"
#include "tool/screen/screen_driver.h"

// Bytes of a run of count from (x, y) that lie inside video memory, with the run's offset.
inline std::uint32_t clip_run(std::uint16_t x, std::uint16_t y, std::uint32_t count,
                              std::uint32_t& offset)
{
    if (!video_offset(x, y, offset))
        return 0;
    const std::uint32_t room = frame_buffer_size - offset;
    return count < room ? count : room;
}

// Which bytes of a run are left out: none (an opaque run), or those equal to value, compared
// as a whole value (a back_color outside 0..255 thus leaves out nothing).
struct run_skip {
    bool active = false;
    std::int32_t value = 0;
};
inline constexpr run_skip opaque_run{};
inline constexpr run_skip skipping(std::int32_t value)
{
    return run_skip{true, value};
}

// Copies n bytes of a run, leaving out the bytes skip names.
inline void copy_run_bytes(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t n,
                           run_skip skip)
{
    if (!skip.active) {
        std::memcpy(dst, src, n);
        return;
    }
    for (std::uint32_t k = 0; k < n; ++k)
        if (src[k] != skip.value)
            dst[k] = src[k];
}

// Runs over the linear frame buffer: one block of memory.
struct linear_runs : linear_access {
    static constexpr bool get_line_hides_by_rectangle = false;  // get_line hides unconditionally

    static void write_run(std::uint32_t offset, const std::uint8_t* src, std::uint32_t n,
                          run_skip skip)
    {
        if (frame_buffer == nullptr)
            return;
        copy_run_bytes(frame_buffer + offset, src, n, skip);
    }
    static void read_run(std::uint32_t offset, std::uint8_t* dst, std::uint32_t n)
    {
        if (frame_buffer == nullptr) {
            std::memset(dst, 0, n);
            return;
        }
        std::memcpy(dst, frame_buffer + offset, n);
    }
};

// Runs through the banked window: a run that fits into the window is copied in one block, a run
// that crosses the window end goes byte by byte and moves the window on to the next bank.
struct banked_runs : banked_access {
    static constexpr bool get_line_hides_by_rectangle = true;

    static void write_run(std::uint32_t offset, const std::uint8_t* src, std::uint32_t n,
                          run_skip skip)
    {
        std::uint8_t* base = select_bank(offset, bank_role::write);
        if (base == nullptr)
            return;
        const std::uint16_t i = in_window(offset);
        // The run fits when i + n <= granularity, counted in 32 bits so that a run longer than
        // the whole window never fits; a 64 KB window has its span held as 0.
        const std::uint32_t granularity =
            bank_state.window_span == 0 ? 0x10000u : bank_state.window_span;
        if (std::uint32_t{i} + n <= granularity) {
            copy_run_bytes(base + i, src, n, skip);
            return;
        }
        if (skip.active) {
            // Each byte that is written finds its bank itself.
            for (std::uint32_t k = 0; k < n; ++k)
                if (src[k] != skip.value)
                    put_at(offset + k, src[k]);
            return;
        }
        walk_window(bank_role::write, base, i, n, [src](std::uint8_t& byte, std::uint32_t k) {
            byte = src[k];
        });
    }
    static void read_run(std::uint32_t offset, std::uint8_t* dst, std::uint32_t n)
    {
        std::uint32_t done = 0;
        if (std::uint8_t* base = select_bank(offset, bank_role::read))
            done = walk_window(bank_role::read, base, in_window(offset), n,
                               [dst](std::uint8_t& byte, std::uint32_t k) { dst[k] = byte; });
        std::memset(dst + done, 0, n - done);
    }

private:
    // Visits n bytes of video memory from place i of the window at base on. At every window end
    // (also after the last byte) the window moves on to the next bank. Returns the bytes
    // visited: fewer than n when the window moved beyond video memory.
    template <class Visit>
    static std::uint32_t walk_window(bank_role role, std::uint8_t* base, std::uint16_t i,
                                     std::uint32_t n, Visit visit)
    {
        for (std::uint32_t k = 0; k < n;) {
            visit(base[i], k++);
            if (++i == bank_state.window_span) {
                base = next_bank(role);
                i = 0;
                if (base == nullptr)
                    return k;
            }
        }
        return n;
    }
};

template <class Runs>
struct pixel_entries {
    static void set_pixel_raw(std::uint16_t x, std::uint16_t y, int colour)
    {
        Runs::put(x, y, static_cast<std::uint8_t>(colour));
    }
    // The pixel entries: the common case (no cursor shown) inline, the full cursor bracket
    // out of line, so that the common case saves and restores no registers for it.
    static void set_pixel(std::uint16_t x, std::uint16_t y, int colour)
    {
        if (pixel_bracket_noted(x, y)) {
            Runs::put(x, y, static_cast<std::uint8_t>(colour));
            return;
        }
        set_pixel_bracketed(x, y, colour);
    }
    static int get_pixel_raw(std::uint16_t x, std::uint16_t y) { return Runs::get(x, y); }
    static int get_pixel(std::uint16_t x, std::uint16_t y)
    {
        if (pixel_bracket_noted(x, y))
            return Runs::get(x, y);
        return get_pixel_bracketed(x, y);
    }
    [[gnu::noinline]] static void set_pixel_bracketed(std::uint16_t x, std::uint16_t y, int colour)
    {
        hide_cursor_in(x, y, x + 1, y + 1);
        Runs::put(x, y, static_cast<std::uint8_t>(colour));
        show_cursor_in(x, y, x + 1, y + 1);
    }
    [[gnu::noinline]] static int get_pixel_bracketed(std::uint16_t x, std::uint16_t y)
    {
        hide_cursor_in(x, y, x + 1, y + 1);
        const int colour = Runs::get(x, y);
        show_cursor_in(x, y, x + 1, y + 1);
        return colour;
    }

    // Bytes beyond video memory are dropped.
    static void write(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                      std::uint16_t count, run_skip skip)
    {
        std::uint32_t offset = 0;
        const std::uint32_t n = pixels == nullptr ? 0 : clip_run(x, y, count, offset);
        ++screen_driver.busy_count;
        if (n > 0)
            Runs::write_run(offset, pixels, n, skip);
        --screen_driver.busy_count;
    }
    static int put_line_raw(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                            std::uint16_t count)
    {
        const run_skip skip = tool_state.print_mode != PRINT_MODE_OPAQUE
                                  ? skipping(tool_state.back_color)
                                  : opaque_run;
        write(x, y, pixels, count, skip);
        tool_state.last_error = 0;
        return 0;
    }
    static int put_line(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                        std::uint16_t count)
    {
        hide_cursor_in(x, y, x + count, y + 1);
        const int result = put_line_raw(x, y, pixels, count);
        show_cursor_in(x, y, x + count, y + 1);
        return result;
    }
    static void copy_line_raw(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                              std::uint16_t count)
    {
        write(x, y, pixels, count, opaque_run);
    }

    // Buffer places of bytes beyond video memory are set to 0.
    static void get_line_raw(std::uint16_t x, std::uint16_t y, std::uint16_t count,
                             std::uint8_t* buffer)
    {
        if (buffer == nullptr)
            return;
        std::uint32_t offset = 0;
        const std::uint32_t n = clip_run(x, y, count, offset);
        ++screen_driver.busy_count;
        if (n > 0)
            Runs::read_run(offset, buffer, n);
        if (n < count)
            std::memset(buffer + n, 0, count - n);
        --screen_driver.busy_count;
    }
    static void get_line(std::uint16_t x, std::uint16_t y, std::uint16_t count,
                         std::uint8_t* buffer)
    {
        if constexpr (Runs::get_line_hides_by_rectangle) {
            hide_cursor_in(x, y, x + count, y + 1);
            get_line_raw(x, y, count, buffer);
            show_cursor_in(x, y, x + count, y + 1);
        } else {
            hide_cursor();
            get_line_raw(x, y, count, buffer);
            show_cursor();
        }
    }
};
