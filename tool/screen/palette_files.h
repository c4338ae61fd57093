// Palette files: "col", a 16-bit little-endian entry count n, then n triples of 6-bit red,
// green, blue. The file does not record where its first entry belongs; the caller names it.
#pragma once

inline constexpr int palette_file_header_size = 5;  // "col" and the count

// Writes count (as an unsigned 16-bit number) entries of palette_store from entry start on.
// Entries past 255 do not exist: the file then holds and counts entries start ... 255 only.
// Returns 0, or 100 FILE_OPEN_ERROR when the file cannot be created or written completely;
// the same code goes to last_error.
[[nodiscard]] int save_palette(int start, int count, const char* name);

// Loads a palette file into the palette store from entry start on and reloads the DAC.
// Returns 0, or 100 FILE_OPEN_ERROR (also in last_error, the palette unchanged) when the file
// cannot be opened, does not begin with "col" or holds fewer entries than its count says.
// A file whose entries would run past entry 255 ends the program through
// tool_exit(VESA_PALETTE_RANGE_ERROR).
[[nodiscard]] int load_palette(int start, const char* name);
