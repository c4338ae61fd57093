// The PNG writer: a picture in memory as an 8-bit indexed PNG file, encoded by libpng.
#pragma once

#include <cstdint>

// Writes h rows of w palette indices, row after row from the top, with a palette of 256 red,
// green, blue triples of 8-bit components. Returns 0; 1 for a picture without pixels or a null
// pointer (no file is made); 100 FILE_OPEN_ERROR when the file cannot be created, the encoder
// refuses the picture or the file is not written whole (a file may then be left behind).
[[nodiscard]] int png_save_pixels(const char* name, int w, int h, const std::uint8_t* pixels,
                                  const std::uint8_t* palette);
