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

struct linear_access {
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
    static void put(std::uint16_t x, std::uint16_t y, std::uint8_t colour)
    {
        std::uint32_t offset;
        if (video_offset(x, y, offset))
            put_at(offset, colour);
    }
    static std::uint8_t get(std::uint16_t x, std::uint16_t y)
    {
        std::uint32_t offset;
        return video_offset(x, y, offset) ? get_at(offset) : std::uint8_t{0};
    }
};

struct banked_access {
    // Moves the write window to the bank of offset unless it is there already; returns the
    // in-window offset, or -1 when no write window exists.
    static std::int32_t select_write_bank(std::uint32_t offset)
    {
        bank_state_record& b = bank_state;
        if (b.write_window > 1 || tool_state.switch_write_bank == nullptr)
            return -1;
        const auto bank = static_cast<std::uint16_t>(offset >> b.bank_shift);
        if (bank != b.current_bank[b.write_window]) {
            b.current_bank[b.write_window] = bank;
            tool_state.switch_write_bank();
        }
        if (b.write_base == nullptr)
            return -1;
        return static_cast<std::int32_t>(offset & b.window_mask);
    }
    static std::int32_t select_read_bank(std::uint32_t offset)
    {
        bank_state_record& b = bank_state;
        if (b.read_window > 1 || tool_state.switch_read_bank == nullptr)
            return -1;
        const auto bank = static_cast<std::uint16_t>(offset >> b.bank_shift);
        if (bank != b.current_bank[b.read_window]) {
            b.current_bank[b.read_window] = bank;
            tool_state.switch_read_bank();
        }
        if (b.read_base == nullptr)
            return -1;
        return static_cast<std::int32_t>(offset & b.window_mask);
    }
    static void put_at(std::uint32_t offset, std::uint8_t colour)
    {
        if (offset >= frame_buffer_size)
            return;
        const std::int32_t i = select_write_bank(offset);
        if (i >= 0)
            bank_state.write_base[i] = colour;
    }
    static std::uint8_t get_at(std::uint32_t offset)
    {
        if (offset >= frame_buffer_size)
            return 0;
        const std::int32_t i = select_read_bank(offset);
        return i >= 0 ? bank_state.read_base[i] : std::uint8_t{0};
    }
    static void put(std::uint16_t x, std::uint16_t y, std::uint8_t colour)
    {
        std::uint32_t offset;
        if (video_offset(x, y, offset))
            put_at(offset, colour);
    }
    static std::uint8_t get(std::uint16_t x, std::uint16_t y)
    {
        std::uint32_t offset;
        return video_offset(x, y, offset) ? get_at(offset) : std::uint8_t{0};
    }
};
