// Pixel-address policies of the two screen variants, for code that draws pixel by pixel:
// linear_access addresses one block of video memory, banked_access goes through the banked
// window. Both ignore accesses outside video memory (y beyond line_offsets, offsets beyond
// frame_buffer_size); reads there give 0.
#pragma once

#include <cstdint>

#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"

// Byte offset of (x, y) from the start of video memory; false when it lies outside.
inline bool video_offset(std::uint16_t x, std::uint16_t y, std::uint32_t& offset)
{
    if (y >= line_offset_count)
        return false;
    offset = line_offsets[y] + x;
    return offset < frame_buffer_size;
}

// Pixel (x, y) through a policy's put_at and get_at, which address video memory by offset.
template <class Access>
struct pixel_by_position {
    static void put(std::uint16_t x, std::uint16_t y, std::uint8_t colour)
    {
        std::uint32_t offset;
        if (video_offset(x, y, offset))
            Access::put_at(offset, colour);
    }
    static std::uint8_t get(std::uint16_t x, std::uint16_t y)
    {
        std::uint32_t offset;
        return video_offset(x, y, offset) ? Access::get_at(offset) : std::uint8_t{0};
    }
};

struct linear_access : pixel_by_position<linear_access> {
    static void put_at(std::uint32_t offset, std::uint8_t colour)
    {
        if (frame_buffer != nullptr && offset < frame_buffer_size)
            frame_buffer[offset] = colour;
    }
    static std::uint8_t get_at(std::uint32_t offset)
    {
        if (frame_buffer != nullptr && offset < frame_buffer_size)
            return frame_buffer[offset];
        return 0;
    }
};

// The two roles of the banked window: writing goes through write_window, reading through
// read_window (the same window when one window does both).
enum class bank_role { write, read };

struct banked_access : pixel_by_position<banked_access> {
    // Moves the window of role to the bank holding offset unless it shows that bank already;
    // returns where the window shows video memory, or null when the role has no window.
    static std::uint8_t* select_bank(std::uint32_t offset, bank_role role)
    {
        const std::uint16_t window = window_of(role);
        if (window > 1 || switch_routine(role) == nullptr)
            return nullptr;
        const auto bank = static_cast<std::uint16_t>(offset >> bank_state.bank_shift);
        if (bank != bank_state.current_bank[window]) {
            bank_state.current_bank[window] = bank;
            switch_routine(role)();
        }
        return base_of(role);
    }
    // Moves the window of role on to the next bank; returns its new base, or null when the
    // window then shows no video memory.
    static std::uint8_t* next_bank(bank_role role)
    {
        ++bank_state.current_bank[window_of(role)];
        switch_routine(role)();
        return base_of(role);
    }
    // The byte's place inside the window that shows it.
    static std::uint16_t in_window(std::uint32_t offset)
    {
        return static_cast<std::uint16_t>(offset & bank_state.window_mask);
    }

    static void put_at(std::uint32_t offset, std::uint8_t colour)
    {
        if (offset >= frame_buffer_size)
            return;
        if (std::uint8_t* base = select_bank(offset, bank_role::write))
            base[in_window(offset)] = colour;
    }
    static std::uint8_t get_at(std::uint32_t offset)
    {
        if (offset >= frame_buffer_size)
            return 0;
        const std::uint8_t* base = select_bank(offset, bank_role::read);
        return base != nullptr ? base[in_window(offset)] : std::uint8_t{0};
    }

private:
    static std::uint16_t window_of(bank_role role)
    {
        return role == bank_role::write ? bank_state.write_window : bank_state.read_window;
    }
    static void (*switch_routine(bank_role role))()
    {
        return role == bank_role::write ? tool_state.switch_write_bank : tool_state.switch_read_bank;
    }
    static std::uint8_t* base_of(bank_role role)
    {
        return role == bank_role::write ? bank_state.write_base : bank_state.read_base;
    }
};
