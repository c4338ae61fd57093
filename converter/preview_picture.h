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

// The 40 playfield bits of one line from left to right as the console shows them, from the row's
// bytes read back through the pixel groups of layout's blocks. What the display program
// (examples/display/display.asm) sets decides the right half: with six blocks the console shows
// the right half's registers, reflected (CTRLPF bit 0) in mode 2, whose groups already run in
// that order; with three blocks (20-pixel pictures in every mode, and mode 1) it repeats the
// left half's registers, so pixels 20 ... 39 show pixels 0 ... 19 again.
std::array<bool, 40> console_playfield_line(const std::uint8_t* row, const playfield_layout& layout);

// The rows of the playfield buffer and how to show them.
struct preview_source {
    const std::uint8_t* playfield = nullptr;  // rows of layout.stride bytes
    int rows = 0;
    const std::uint8_t* colours = nullptr;  // one console colour value per row, or null (white)
    int colour_table = 0;                   // whose colours the values are
    const std::uint8_t* backgrounds = nullptr;  // one console colour value per row, or null (black)
    int scanlines_per_row = 1;                  // preview lines of each row, 1 ... 8
    int frames = 0;  // the rows are frames of rows / frames rows (0: one picture)
};

// Video frames the display program shows each animation frame, and how long that is in a GIF's
// hundredths of a second: 8 / 60 s (NTSC) or 8 / 50 s (PAL), rounded.
inline constexpr int preview_frame_video_frames = 8;
int preview_frame_delay(int colour_table);

enum class preview_result { written, no_rows, no_memory, not_written };

// Makes the preview of the playfield buffer, preview_width x (rows x scanlines_per_row) palette
// indices (each row shown on scanlines_per_row lines), from layout's blocks and writes it to the
// file: PNG when the name ends in ".png" (any letter case), PCX otherwise; for frames a name
// ending in ".gif" gives an animated GIF, one GIF frame per frame, each shown as long as the
// cartridge shows it, looping (one picture keeps the PCX such a name always gave). Playfield pixels in
// the row's console colour (white without colour table), the rest in the row's background
// colour (black without background table). A file this call created is removed again when it
// could not be written whole. Returns written; no_rows for a picture without rows; no_memory
// when the pixels cannot be held; not_written when the file is not made or not written whole.
[[nodiscard]] preview_result write_preview(const char* name, const playfield_layout& layout,
                                           const preview_source& source);

// batari Basic's playfield: rows of 32 cells (1 set), its row colours.
struct batari_preview_source {
    const std::uint8_t* cells = nullptr;  // rows x 32
    int rows = 0;
    const std::uint8_t* colours = nullptr;      // one console colour value a row, or null (white)
    int colour_table = 0;                       // whose colours the values are
    const std::uint8_t* backgrounds = nullptr;  // one console colour value a row, or null (black)
};

// The preview of what batari Basic's kernel shows, written as write_preview writes one: 160
// pixels a line, the 32 columns at pixels 16 ... 143 (4 each), the rest background; each row
// batari_row_lines(rows) lines, all but the last one drawn (the last blank, in the background).
// Returns as write_preview.
[[nodiscard]] preview_result write_batari_preview(const char* name, const batari_preview_source& source);

// Whether the preview named so is written as PNG: the name ends in ".png", in any letter case.
bool preview_is_png(const char* name);
// Whether the name ends in ".gif", in any letter case.
bool preview_is_gif(const char* name);
