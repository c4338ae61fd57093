// Fitting a picture to the playfield: 20 or 40 pixels wide, as many rows as keep its look on
// the console, resized in linear light.
#pragma once

#include "artwork/rgba_picture.h"

enum class console_standard { ntsc, pal };

// Console figures. A playfield pixel is 4 colour clocks wide and one row is k scanlines high.
// A scanline is two lines of the 480-line (NTSC) or 576-line (PAL) frame, whose square pixels
// are sampled at 12 3/11 MHz (NTSC) or 14.75 MHz (PAL); the colour clock runs at 3.579545 MHz
// (NTSC) or 3.546894 MHz (PAL). So a colour clock is 12 3/11 / 3.579545 = 24/7 = 3.4286 square
// pixels wide on NTSC and 14.75 / 3.546894 = 4.1586 on PAL, and a playfield pixel of one
// scanline is 4 x 3.4286 / 2 = 6.857 (NTSC) or 4 x 4.1586 / 2 = 8.317 (PAL) times as wide as
// it is high.
double playfield_pixel_aspect(console_standard console, int scanlines);

// The rows that keep the look of a picture source_width x source_height (square pixels) at
// fit_width playfield pixels: fit_width x aspect x source_height / source_width, rounded, at
// least 1 (scanlines 1 ... 8, sizes positive).
int fitted_rows(int source_width, int source_height, int fit_width, console_standard console, int scanlines);

struct fit_result {
    bool ok = false;          // false: no memory, or a resize the library refused
    rgba_picture picture;     // fit_width x min(uncut_rows, max_rows)
    int uncut_rows = 0;       // fitted_rows of the picture
};

// Scales a whole picture to fit_width x fitted_rows in linear light (stb_image_resize: Mitchell
// filter when shrinking, Catmull-Rom when enlarging, colours weighted by alpha, edges clamped);
// a picture more than 4 times the fitted size is first averaged by whole blocks of pixels (in
// linear light, weighted by alpha) down to that.
// A picture taller than max_rows (at least 1) keeps its top max_rows rows, resized at the
// uncut scale.
fit_result fit_picture(const rgba_picture& source, int fit_width, console_standard console, int scanlines,
                       int max_rows);
