// The on/off decision by brightness, plain or dithered.
#pragma once

#include <cstdint>
#include <vector>

#include "artwork/rgba_picture.h"

enum class dither_kind { none = 0, floyd_steinberg = 1, atkinson = 2, ordered = 3 };

// The 4 x 4 Bayer matrix of the ordered dither, values 0 ... 15.
inline constexpr int bayer_4x4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Decides for every pixel of a width x height picture whether it is bright: 1 bright, 0 dark;
// transparent pixels are 0, take no error and pass none on. plane holds the luminances.
// - none: bright when the luminance is above level.
// - floyd_steinberg, atkinson: error diffusion, left to right, top to bottom, of the difference
//   between the luminance (plus the error it received) and the 255 or 0 it was decided as;
//   a pixel is bright when that sum is above level. Atkinson passes on 6/8 of the error.
// - ordered: bright when the luminance is above level + 255 x ((m + 0.5) / 16 - 0.5), m from
//   bayer_4x4 at (y mod 4, x mod 4); at level 127.5 this spreads the 16 thresholds evenly over
//   0 ... 255, so a flat grey keeps its brightness.
std::vector<std::uint8_t> bright_decisions(const rgba_picture& picture, const std::vector<std::uint8_t>& plane,
                                           int level, dither_kind kind);
