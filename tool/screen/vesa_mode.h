// VBE detection, mode search, mode setting, bank preparation, text-mode restore and the VBE
// information printers.
#pragma once

#include <cstdint>

// Mode types: 0 640x480, 1 800x600, 2 1024x768, 3 1280x1024, 4 1600x1200, 5 320x200, all with
// 8 bits per pixel.
inline constexpr int vesa_mode_type_count = 6;

// Returns 0 when VBE is present (and sets last_error to 0), 1 when not. Detects on the first
// successful call only.
[[nodiscard]] int vesa_check();

// Returns the first mode of the list with that size and depth whose attributes hold every bit
// of required, or 0. A match sets screen_width, screen_height and bytes_per_line.
std::uint16_t vesa_find_mode(int width, int height, int bits, int required);

// Returns 0 when a mode of the type exists, else 203 (VESA_DRIVER_ERROR); also in last_error.
int vesa_mode_available(int type);

// Sets a mode of the type and installs the matching screen entries. Returns 0, 212
// (VESA_NO_SVGALIB), 208 (VESA_NO_VESA_MODE_FOUND), 209 (VESA_FAILED_SET_BANKED) or 210
// (VESA_UNKNOWN_VESA_ERROR, no memory for clip_area).
[[nodiscard]] int vesa_set(int type);

// Prepares bank_state for a banked mode that has just been set; ends the program through
// tool_exit(211) without conventional memory.
void vesa_init_banks(std::uint16_t mode);

// Move the write (read) window to current_bank[write_window] (current_bank[read_window]).
void vesa_switch_write_bank();
void vesa_switch_read_bank();

// Leaves graphics mode (stops the mouse, restores text mode, frees clip_area); returns 0.
int vesa_text_mode();

// Print the controller information and one mode's information at level 0; return 0.
int vesa_info();
int vesa_mode_info(std::uint16_t mode);
