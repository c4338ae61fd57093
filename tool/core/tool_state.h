// The toolkit's global state record: the fields shared by the screen, palette, PCX and text modules.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tool/core/pcx_kind.h"

struct vbe_controller_info;

// Values of print_mode: runs are copied opaque, or bytes equal to back_color are skipped (any
// value but PRINT_MODE_OPAQUE does that; the toolkit uses PRINT_MODE_TRANSPARENT).
inline constexpr std::int32_t PRINT_MODE_TRANSPARENT = 1;
inline constexpr std::int32_t PRINT_MODE_OPAQUE = 2;

// Values of frame_buffer_kind: none while no search has chosen one, linear or banked.
inline constexpr std::int32_t FRAME_BUFFER_NONE = 0;
inline constexpr std::int32_t FRAME_BUFFER_LINEAR = 1;
inline constexpr std::int32_t FRAME_BUFFER_BANKED = 2;

struct tool_state_record {
    // Screen driver and drawing.
    std::int32_t print_mode = PRINT_MODE_OPAQUE;
    std::int32_t back_color = 0;
    std::int32_t text_mode = 1;
    std::int32_t text_color = 1;
    const vbe_controller_info* vbe_info = nullptr;
    std::int32_t frame_buffer_kind = FRAME_BUFFER_NONE;
    std::int32_t graphics_active = 0;
    std::int32_t vbe_status = 200;  // VESA_NOT_INITIALIZED until VBE was detected
    std::uint16_t last_error = 0;
    void (*switch_write_bank)() = nullptr;
    void (*switch_read_bank)() = nullptr;
    std::int32_t trig_tables_built = 0;

    // PCX reader.
    std::FILE* pcx_file = nullptr;
    std::uint8_t* pcx_buffer = nullptr;
    std::int32_t pcx_header_valid = 0;
    std::int32_t pcx_more_data = 0;
    std::int32_t pcx_pos = 0;
    std::int32_t pcx_bytes_held = 0;  // bytes of the current block actually read from the file
    std::int16_t pcx_status = 0;
    std::uint16_t row_length = 0;
    std::uint8_t* row_data = nullptr;
    pcx_kind_value pcx_kind = pcx_kind_unsupported;
    std::int32_t pcx_color_base = 0;
    std::int32_t pcx_set_palette = 1;

    // Text output.
    std::int32_t text_length = 0;
};

extern tool_state_record tool_state;

// Puts every field back to its initial value (tests; the owner of an open file closes it first).
void tool_state_reset();
