// Background by colour: the pixels perceptually nearest to a colour are background.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "artwork/colour_difference.h"
#include "artwork/rgba_picture.h"

// The most frequent colour of the picture's opaque border pixels. Colours are counted in
// groups of 8 x 8 x 8 levels (the top 5 bits of each component), so that the slight shades of
// a resized or photographed border count as one; the largest group wins (ties: the one that
// reached that count first, going along the top row from the left, then down both sides, then
// along the bottom row) and gives the mean, in linear light, of its pixels. No colour when the border has no opaque pixel.
std::optional<rgb_colour> border_colour(const rgba_picture& picture);

// The CIEDE2000 difference below which a pixel is always background: about three just
// noticeable differences.
inline constexpr double background_tolerance_least = 3.0;

// Bins of the histogram of differences to the background colour: 0.5 wide, the last one
// taking every difference of 127.5 and more.
inline constexpr double difference_bin_width = 0.5;

// The difference below which a pixel is background: the split of Otsu's method over the
// histogram of the opaque pixels' differences to colour, but never below
// background_tolerance_least (so a picture of one colour and its noise is all background).
double background_tolerance(const rgba_picture& picture, rgb_colour colour);

// 1 for every opaque pixel that differs from colour by at least background_tolerance, else 0
// (transparent pixels are 0).
std::vector<std::uint8_t> set_by_colour(const rgba_picture& picture, rgb_colour colour);
