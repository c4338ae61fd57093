// The PCX writer: a screen rectangle or a picture in memory as a 256-colour PCX file (8 bits
// per pixel, one plane, run-length encoded, a 256-colour palette at the end).
#pragma once

#include <cstdint>

// Writes the screen rectangle (x, y, w, h) to the file, read row by row with get_line. Rows are
// at most 2048 pixels wide (wider rectangles are cut to 2048 columns, taller ones to 65536
// rows); pixels outside the screen are written as 0. Sets row_length to the width and row_data
// to row_buffer. Returns 0; 1 for a rectangle without pixels (no file is made); 100
// FILE_OPEN_ERROR, also in pcx_status, when the file cannot be created or not be written whole.
[[nodiscard]] int pcx_save(int x, int y, int w, int h, const char* name);

// Writes a picture held in memory: h rows of w pixels, row after row from the top, and a palette
// of 256 red, green, blue triples of 8-bit components, written as they are. Returns 0; 1 for a
// picture without pixels or larger than the header can describe (w over 65535, h over 65536;
// no file is made); 100 FILE_OPEN_ERROR, also in pcx_status, when the file cannot be created or
// not be written whole. row_buffer, row_length and row_data are not touched.
[[nodiscard]] int pcx_save_pixels(const char* name, int w, int h, const std::uint8_t* pixels,
                                  const std::uint8_t* palette);
