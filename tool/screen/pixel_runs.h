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

// Copies n bytes of a run, opaque or skipping bytes equal to back_color (compared as a whole
// value, so a back_color outside 0..255 makes nothing transparent).
inline void copy_run_bytes(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t n,
                           bool transparent)
{
    if (!transparent) {
        std::memcpy(dst, src, n);
        return;
    }
    const std::int32_t back = tool_state.back_color;
    for (std::uint32_t k = 0; k < n; ++k)
        if (src[k] != back)
            dst[k] = src[k];
}

// Runs over the linear frame buffer: one block of memory.
struct linear_runs : linear_access {
    static constexpr bool get_line_hides_by_rectangle = false;  // get_line hides unconditionally

    static void write_run(std::uint32_t offset, const std::uint8_t* src, std::uint32_t n,
                          bool transparent)
    {
        if (frame_buffer == nullptr)
            return;
        copy_run_bytes(frame_buffer + offset, src, n, transparent);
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
                          bool transparent)
    {
        bank_state_record& b = bank_state;
        const std::int32_t start = select_write_bank(offset);
        if (start < 0)
            return;
        auto i = static_cast<std::uint16_t>(start);
        // The run fits when i + n <= granularity, counted in 32 bits so that a run longer than
        // the whole window never fits; a 64 KB window has its span held as 0.
        const std::uint32_t granularity = b.window_span == 0 ? 0x10000u : b.window_span;
        if (std::uint32_t{i} + n <= granularity) {
            copy_run_bytes(b.write_base + i, src, n, transparent);
            return;
        }
        if (transparent) {
            // Each visible byte finds its bank itself.
            const std::int32_t back = tool_state.back_color;
            for (std::uint32_t k = 0; k < n; ++k)
                if (src[k] != back)
                    put_at(offset + k, src[k]);
            return;
        }
        for (std::uint32_t k = 0; k < n; ++k) {
            b.write_base[i] = src[k];
            if (!step_window(i, b.write_window, tool_state.switch_write_bank, b.write_base))
                return;
        }
    }
    static void read_run(std::uint32_t offset, std::uint8_t* dst, std::uint32_t n)
    {
        bank_state_record& b = bank_state;
        const std::int32_t start = select_read_bank(offset);
        if (start < 0) {
            std::memset(dst, 0, n);
            return;
        }
        auto i = static_cast<std::uint16_t>(start);
        for (std::uint32_t k = 0; k < n; ++k) {
            dst[k] = b.read_base[i];
            if (!step_window(i, b.read_window, tool_state.switch_read_bank, b.read_base)) {
                std::memset(dst + k + 1, 0, n - k - 1);
                return;
            }
        }
    }

private:
    // Steps the in-window offset on by one; at the window end the window moves on to the next
    // bank. False when the window then shows no video memory.
    static bool step_window(std::uint16_t& i, std::uint16_t window, void (*switch_bank)(),
                            std::uint8_t* const& base)
    {
        if (++i != bank_state.window_span)
            return true;
        ++bank_state.current_bank[window];
        switch_bank();
        i = 0;
        return base != nullptr;
    }
};

template <class Runs>
struct pixel_entries {
    static void set_pixel_raw(std::uint16_t x, std::uint16_t y, int colour)
    {
        Runs::put(x, y, static_cast<std::uint8_t>(colour));
    }
    static void set_pixel(std::uint16_t x, std::uint16_t y, int colour)
    {
        hide_cursor_in(x, y, x + 1, y + 1);
        Runs::put(x, y, static_cast<std::uint8_t>(colour));
        show_cursor_in(x, y, x + 1, y + 1);
    }
    static int get_pixel_raw(std::uint16_t x, std::uint16_t y) { return Runs::get(x, y); }
    static int get_pixel(std::uint16_t x, std::uint16_t y)
    {
        hide_cursor_in(x, y, x + 1, y + 1);
        const int colour = Runs::get(x, y);
        show_cursor_in(x, y, x + 1, y + 1);
        return colour;
    }

    // Bytes beyond video memory are dropped.
    static void write(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                      std::uint16_t count, bool transparent)
    {
        std::uint32_t offset = 0;
        const std::uint32_t n = pixels == nullptr ? 0 : clip_run(x, y, count, offset);
        ++screen_driver.busy_count;
        if (n > 0)
            Runs::write_run(offset, pixels, n, transparent);
        --screen_driver.busy_count;
    }
    static int put_line_raw(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels,
                            std::uint16_t count)
    {
        write(x, y, pixels, count, tool_state.print_mode != 2);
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
        write(x, y, pixels, count, false);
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
