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

struct banked_access : pixel_by_position<banked_access> {
    // Moves a window to the bank of offset unless it is there already; returns the in-window
    // offset, or -1 when the window does not exist. base is read after the move.
    static std::int32_t select_bank(std::uint32_t offset, std::uint16_t window,
                                    void (*switch_bank)(), std::uint8_t* const& base)
    {
        bank_state_record& b = bank_state;
        if (window > 1 || switch_bank == nullptr)
            return -1;
        const auto bank = static_cast<std::uint16_t>(offset >> b.bank_shift);
        if (bank != b.current_bank[window]) {
            b.current_bank[window] = bank;
            switch_bank();
        }
        if (base == nullptr)
            return -1;
        return static_cast<std::int32_t>(offset & b.window_mask);
    }
    static std::int32_t select_write_bank(std::uint32_t offset)
    {
        return select_bank(offset, bank_state.write_window, tool_state.switch_write_bank,
                           bank_state.write_base);
    }
    static std::int32_t select_read_bank(std::uint32_t offset)
    {
        return select_bank(offset, bank_state.read_window, tool_state.switch_read_bank,
                           bank_state.read_base);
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
};
