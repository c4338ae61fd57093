// Loading the input picture onto the screen: PNG pictures (known by their signature, whatever
// the file's name), the PCX kinds the toolkit's reader draws itself, and the further PCX kinds.
#pragma once

// Draws the picture in the named file onto the screen at (0, 0), row i on screen row i, with
// its palette in the palette store, and gives its size. Returns 0, or the non-zero code of the
// reader that refused it (PICTURE_TOO_MANY_COLORS among them); width and height are set only
// on success.
[[nodiscard]] int picture_load(const char* name, int& width, int& height);

// The console message of a picture that could not be loaded, a format with one %s for the
// file name.
const char* picture_load_message(int code);
