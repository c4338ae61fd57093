// The two VBE BIOS functions the toolkit calls directly: 0x4F01 (mode information into a 256-byte
// block of conventional memory) and window positioning through 0x4F05 or the mode's real-mode
// window function.
#pragma once

#include <cstddef>
#include <cstdint>

// VBE status words in AX: AL = 0x4F when the function is supported, AH the outcome.
inline constexpr std::uint16_t vbe_ok = 0x004F;                 // supported, call succeeded
inline constexpr std::uint16_t vbe_call_failed = 0x014F;        // supported, call failed
inline constexpr std::uint16_t vbe_not_supported_now = 0x024F;  // not supported in this configuration

// The VBE ModeInfoBlock, 256 bytes; fields at the offsets the VBE standard gives them.
struct vbe_mode_info_block {
    std::uint16_t mode_attributes;
    std::uint8_t win_a_attributes;
    std::uint8_t win_b_attributes;
    std::uint16_t win_granularity;
    std::uint16_t win_size;
    std::uint16_t win_a_segment;
    std::uint16_t win_b_segment;
    std::uint16_t win_func_offset;
    std::uint16_t win_func_segment;
    std::uint16_t bytes_per_scan_line;
    std::uint16_t x_resolution;
    std::uint16_t y_resolution;
    std::uint8_t x_char_size;
    std::uint8_t y_char_size;
    std::uint8_t number_of_planes;
    std::uint8_t bits_per_pixel;
    std::uint8_t number_of_banks;
    std::uint8_t memory_model;
    std::uint8_t bank_size;
    std::uint8_t number_of_image_pages;
    std::uint8_t reserved1;
    std::uint8_t red_mask_size;
    std::uint8_t red_field_position;
    std::uint8_t green_mask_size;
    std::uint8_t green_field_position;
    std::uint8_t blue_mask_size;
    std::uint8_t blue_field_position;
    std::uint8_t rsvd_mask_size;
    std::uint8_t rsvd_field_position;
    std::uint8_t direct_color_mode_info;
    std::uint32_t phys_base_ptr;
    std::uint32_t off_screen_mem_offset;
    std::uint16_t off_screen_mem_size;
    std::uint8_t reserved2[206];
};
static_assert(sizeof(vbe_mode_info_block) == 256);
static_assert(offsetof(vbe_mode_info_block, win_func_offset) == 12);
static_assert(offsetof(vbe_mode_info_block, bytes_per_scan_line) == 16);
static_assert(offsetof(vbe_mode_info_block, phys_base_ptr) == 40);
static_assert(offsetof(vbe_mode_info_block, off_screen_mem_size) == 48);

// Reads the little-endian 256-byte block into the record.
vbe_mode_info_block vbe_decode_mode_info(const std::uint8_t* block);

// Function 0x4F01 for mode: fills the 256 bytes at block and returns AX (vbe_ok on success,
// vbe_call_failed for a mode the card lacks, vbe_not_supported_now when the card refuses;
// on failure the block is left as it was).
std::uint16_t vbe_bios_mode_info(std::uint16_t mode, std::uint8_t* block);

// Function 0x4F05 through interrupt 0x10: BH = 0 sets window BL to position DX (granularity
// units), BH = 1 reads it back into dx. Returns AX.
std::uint16_t vbe_bios_window_control(std::uint8_t bh, std::uint8_t bl, std::uint16_t& dx);

// Far call in real mode to a window function with BX = window, DX = position.
void vbe_call_window_function(std::uint16_t segment, std::uint16_t offset, std::uint16_t bx,
                              std::uint16_t dx);

// Where window 0 (A) or 1 (B) currently shows video memory in the program's address space;
// null for a window that does not exist or lies beyond video memory.
std::uint8_t* vbe_window_view(int window);
