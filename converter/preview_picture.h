// The preview picture: what the console shows of the playfield, 160 pixels per row, as a PCX
// or PNG file.
#pragma once

#include <array>
#include <cstdint>

#include "converter/playfield_blocks.h"

inline constexpr int preview_width = 160;  // four pixels per playfield bit, 40 bits per line

// Palette indices of the preview: the background, a playfield without colour table, and the
// console colour value v at preview_colour_base + v / 2.
inline constexpr std::uint8_t preview_background = 0;
inline constexpr std::uint8_t preview_colour_base = 1;
inline constexpr std::uint8_t preview_white = 255;

// What the display program (examples/display/display.asm) sets: the console reflects the right
// playfield half (CTRLPF bit 0) for the six blocks of mode 2 (PLAYFIELD_MIRROR_MODE) and repeats
// it otherwise, so three blocks (20-pixel pictures in every mode, and mode 1) show the left half
// twice, as it is.
bool preview_reflects(int stride, int playfield_mode);

// The 40 playfield bits of one line from left to right as the console shows them, from the row's
// bytes as the layout places them (stride 3: the left half's registers are shown again on the
// right; stride 6: the right half's registers), the right half reflected when reflect is set.
std::array<bool, 40> console_playfield_line(const std::uint8_t* row, const playfield_layout& layout,
                                            bool reflect);

// The rows of the playfield buffer and how to show them.
struct preview_source {
    const std::uint8_t* playfield = nullptr;
    int stride = 3;
    int playfield_mode = 3;
    int rows = 0;
    const std::uint8_t* colours = nullptr;  // one console colour value per row, or null (white)
    int colour_table = 0;                   // whose colours the values are
};

enum class preview_result { written, no_rows, no_memory, not_written };

// Draws the preview on the screen, at most screen_height rows at a time, collects the rows and
// writes them to the file: PNG when the name ends in ".png" (any letter case), PCX otherwise.
// Playfield pixels in the row's console colour (white without colour table), the rest black.
// A file this call created is removed again when it could not be written whole. Returns
// written; no_rows for a picture without rows; no_memory when the pixels cannot be held;
// not_written when there is no screen to draw on or the file is not made or not written whole.
[[nodiscard]] preview_result write_preview(const char* name, const preview_source& source);

// Whether the preview named so is written as PNG: the name ends in ".png", in any letter case.
bool preview_is_png(const char* name);

// The one-line message of a failed preview, with one %s for the file name.
const char* preview_failure_format(preview_result result);
