// Loading the input picture: every format tarnov reads, known by its first bytes whatever the
// file's name, into the screen (kept whole) or into the fit (with -w).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "artwork/fit.h"
#include "artwork/rgba_picture.h"

// 256 triples of 8-bit components.
using palette_8_bits = std::array<std::uint8_t, 256 * 3>;

// How the picture is to be loaded: whole onto the screen, or fitted on the way (-w).
struct load_request {
    int fit_width = 0;  // 0: kept whole; 20 or 40: fitted
    console_standard console = console_standard::ntsc;
    int scanlines = 1;
    int max_rows = 2048;
    int box_rows = 0;   // the rows fitted into (0: as many as the picture's look gives)
    int frame_rows = 0; // -f: the rows of each frame, fitted one by one (0: one picture)
};

// What the loader gives the run.
struct loaded_picture {
    int width = 0;   // the picture's size as shown (upright), whatever size was decoded
    int height = 0;
    const char* format = "";
    // Kept whole: the exact 8-bit colours of the indices put on the screen, and their alpha
    // (0 for an entry the file makes transparent).
    palette_8_bits palette{};
    std::array<std::uint8_t, 256> alpha{};
    // Kept whole, a truecolour or greyscale picture: its colours; too_many when it has more than
    // 256 (nothing was put on the screen then).
    bool kept = false;
    bool too_many = false;
    rgba_picture picture;
    // Fitted: the fitted picture (nothing on the screen).
    bool fitted = false;
    fit_result fit;
    // Frames: an animated GIF's (its frames stacked from the top, frame_rows rows each), or
    // with a fit and -f the fitted frames stacked; 0 for one picture, or frames still to be cut.
    int frames = 0;
    int frame_rows = 0;
    // With a fit and -f: the picture's rows are no whole number of frames (nothing was loaded).
    bool frames_not_dividing = false;
    // Refused: the line after "Error loading picture file", a sentence ending in "\n".
    std::string reason;
};

// Loads the picture in the named file, opening it once. Kept whole, it is drawn at (0, 0),
// row i on screen row i, its palette in the palette store. A regular file is known by its
// first bytes (PNG, JPEG, GIF, WebP, BMP, else PCX); a pipe or device is read once, by the PCX
// reader. Returns 0, or the non-zero code of the reader that refused it, with loaded.reason.
[[nodiscard]] int picture_load(const char* name, const load_request& request, loaded_picture& loaded);
