// The blocks of the assembler source in the order they are written: label suffix, ORG address,
// the byte of each row they print and, for playfield bytes, the pixels that byte takes. The
// encoder fills the bytes and the writer prints the blocks from this one table.
#pragma once

#include <array>

// Pixels of one playfield byte: count pixels from first_x on in reading order; pixel k sets bit
// first_bit + step x k. Display order of the registers: PF0 bits 4 ... 7, PF1 bits 7 ... 0, PF2
// bits 0 ... 7; a reflected right half shows PF2 bits 7 ... 0, PF1 bits 0 ... 7, PF0 bits 7 ... 4.
struct pixel_group {
    int first_x = 0;
    int count = 0;   // 4 for PF0, 8 for PF1 and PF2, 0 for the colour table
    int first_bit = 0;
    int step = 0;    // +1: bits rise from left to right, -1: they fall
};

// Values of playfield_block::row_byte for the colour table and the background table, whose
// values lie beside the playfield buffer, one per row.
inline constexpr int colour_column = -1;
inline constexpr int background_column = -2;

struct playfield_block {
    const char* suffix = "";      // label: name_prefix + suffix + name_post
    int org = 0;                  // address of the block's ORG line
    int row_byte = 0;             // byte of each row in the playfield buffer, or a table's column
    int pf_register = 0;          // 0, 1, 2 for PF0, PF1, PF2; -1 for the colour tables
    bool right_half = false;      // bytes of the right playfield half
    pixel_group pixels;
};

inline constexpr int max_playfield_blocks = 8;

// The blocks of one picture layout, in output order.
struct playfield_layout {
    std::array<playfield_block, max_playfield_blocks> blocks{};
    int count = 0;
    int stride = 0;   // bytes per row in the playfield buffer: 3 or 6
    int pixels = 0;   // pixels read per row: 20 or 40
};

// The layout for a playfield stride (3: left half only; 6: both halves, the right half as
// playfield_mode stores it) and whether the background table and the colour table blocks come
// first, in this order.
playfield_layout playfield_layout_for(int stride, int playfield_mode, bool colour_table = false,
                                      bool background_table = false);
