// The PCX writer: a screen rectangle as a 256-colour PCX file (8 bits per pixel, one plane,
// run-length encoded, the current palette at the end).
#pragma once

// Writes the screen rectangle (x, y, w, h) to the file, read row by row with get_line. Rows are
// at most 2048 pixels wide (wider rectangles are cut to 2048 columns, taller ones to 65536
// rows); pixels outside the screen are written as 0. Sets row_length to the width and row_data
// to row_buffer. Returns 0; 1 for a rectangle without pixels (no file is made); 100
// FILE_OPEN_ERROR, also in pcx_status, when the file cannot be created or not be written whole.
[[nodiscard]] int pcx_save(int x, int y, int w, int h, const char* name);
