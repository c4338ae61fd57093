// A picture decoded to one palette index per pixel, with its palette: what the decoders beside
// the PCX reader's row interface (PNG pictures, the further PCX kinds) deliver, and how such a
// picture reaches the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/picture/decoded/rgba_pixel.h"
#include "tool/picture/pcx/pcx_reader.h"

// Results of the decoders: PICTURE_FILE_BROKEN (damaged, or of a kind not decoded), from the
// error-code list.

// Bounds of a decoded picture. Rows are as wide as the PCX reader's (2045 pixels); a picture
// taller than video memory (2048 rows) keeps its size but no rows, so that its size can still
// be reported and refused by the caller.
inline constexpr int decoded_max_width = pcx_max_width;
inline constexpr int decoded_max_rows = 2048;

inline constexpr int decoded_palette_bytes = 768;

struct decoded_picture {
    int width = 0;   // pixels per row as the file declares them (may be 0 or below for PCX)
    int height = 0;  // rows as the file declares them (may be 0 or below for PCX)
    int rows = 0;    // rows held in pixels: height, or 0 when there is nothing to hold
    std::vector<std::uint8_t> pixels;                    // rows x width indices, top row first
    std::uint8_t palette[decoded_palette_bytes] = {};    // 256 triples of 6-bit components
    // The same 256 colours as the file gives them, 8 bits a component, for the colour tables
    // and the artwork stage; alpha 0 for an entry the file makes transparent.
    rgba_pixel exact_palette[256] = {};
    // Truecolour and greyscale pictures also keep every pixel's colour: rows x width pixels, top
    // row first. Empty for pictures of indices.
    std::vector<rgba_pixel> rgba;
    // A truecolour or greyscale picture of more than 256 colours: its indices (all 0) and
    // palette say nothing, only rgba holds the picture.
    bool too_many_colours = false;
};

// Gives the picture its size and room for its rows: rows = height when 1 <= width <= 2045 and
// 1 <= height <= 2048, else 0; with_colours also makes room for rgba. Returns 0, or
// GENERIC_MEMORY_NOT_AVAILABLE (picture left empty).
[[nodiscard]] int decoded_picture_start(decoded_picture& picture, int width, int height, bool with_colours = false);

// Gives back the rows of a picture whose decoding failed: a refused picture holds no pixels
// and no colours.
// Returns result unchanged, so a decoder can end with return decoded_picture_result(...).
int decoded_picture_result(int result, decoded_picture& picture);

// The 8-bit component a file gave for a palette component the toolkit holds at 6 bits: the
// file's own value where the 6-bit one is it divided by 4 (the file's palette was scaled), else
// the 6-bit value widened (its two high bits repeated below: 63 and above give 255).
std::uint8_t exact_component(std::uint8_t file_value, std::uint8_t six_bits);

// Fills exact_palette of a picture whose colours were numbered (rgba kept): each entry the
// colour of the pixels that carry its index, the transparent one transparent black.
void decoded_picture_number_colours_exactly(decoded_picture& picture);

// Puts row i on screen row y + i from column x on through put_line, then hands the palette to
// the palette store. Returns 0, or TOOL_NO_VESA_MODE_ACTIVE when no graphics mode is active.
[[nodiscard]] int decoded_picture_put(const decoded_picture& picture, int x, int y);
