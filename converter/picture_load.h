// Loading the input picture onto the screen: PNG pictures (known by their signature, whatever
// the file's name), the PCX kinds the toolkit's reader draws itself, and the further PCX kinds.
#pragma once

#include "artwork/rgba_picture.h"

// What the loader keeps of a truecolour or greyscale picture (PNG truecolour, greyscale, grey
// with alpha, 24- and 32-bit PCX) for the artwork stage.
struct picture_colours {
    bool kept = false;      // a truecolour or greyscale picture: picture holds its colours
    bool too_many = false;  // more than 256 colours: nothing was put on the screen
    rgba_picture picture;   // every pixel's colour, when kept
};

// Draws the picture in the named file onto the screen at (0, 0), row i on screen row i, with
// its palette in the palette store, and gives its size; the colours of a truecolour or greyscale
// picture are kept in colours, and such a picture of more than 256 colours is not put on the
// screen (its colours are the picture). Returns 0, or the non-zero code of the reader that
// refused it; width and height are set only on success.
[[nodiscard]] int picture_load(const char* name, int& width, int& height, picture_colours& colours);
