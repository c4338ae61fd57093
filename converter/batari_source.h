// batari Basic's playfield text: the picture's rows as a playfield: block of 32 columns, the row
// colours as pfcolors: and bkcolors: blocks, with comment lines on what the program needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "artwork/fit.h"
#include "converter/source_writer.h"

// The picture as batari Basic's kernel shows it: rows of 32 cells, the row colours.
struct batari_playfield {
    int rows = 0;
    std::vector<std::uint8_t> cells;        // rows x batari_columns: 1 set, 0 clear
    std::vector<std::uint8_t> colours;      // one console colour value a row, or empty (no pfcolors:)
    std::vector<std::uint8_t> backgrounds;  // one console colour value a row, or empty (no bkcolors:)
    bool pal = false;                       // the values are PAL colours: the program needs PAL timing
};

// The first picture column shown: the middle 32 of a 40-pixel picture (4 ... 35), else 0.
int batari_first_column(int width);

// Writes the comment lines (what the program needs: the kernel option for pfcolors:, the DPC+
// kernel instead for bkcolors:, PAL timing for PAL colours, Superchip and const pfres for more
// than 11 rows), then the
// playfield: block, then
// pfcolors: and bkcolors: when there are colours: each header indented one space, one line a row
// (32 characters X and ., or $XX), end in column 0. Returns false when a write failed.
bool write_batari_source(source_output& out, const batari_playfield& playfield);

// The notice on a picture of more than the kernel's 11 standard rows: the pfres and ROM size its
// program needs; "" for up to 11 rows.
std::string batari_rows_notice(int rows);
