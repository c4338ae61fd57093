// Background by colour: the pixels within a CIEDE2000 tolerance of a colour are background; the
// border's colour and whether the border is plain.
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

// The CIEDE2000 difference within which a pixel is background by colour (-g) unless another
// tolerance is given: about four just noticeable differences, so a border's slight shades, a
// photographed backdrop's noise and a fit's softened edge count as the colour, while the
// neighbouring hues and greys of a drawing do not.
inline constexpr double background_tolerance_default = 10.0;
// The tolerances that may be given (-gRRGGBB,N).
inline constexpr int background_tolerance_least = 1;
inline constexpr int background_tolerance_most = 100;

// 1 for every pixel covered (alpha above alpha_level) that differs from colour by more than
// tolerance (CIEDE2000), else 0: background is the colour within tolerance and the uncovered.
std::vector<std::uint8_t> set_by_colour(const rgba_picture& picture, rgb_colour colour,
                                        double tolerance = background_tolerance_default,
                                        int alpha_level = opaque_alpha_least - 1);

// A plain border: at least plain_border_share_least of the opaque border pixels lie within
// plain_border_difference (CIEDE2000) of border_colour. A picture without one is read as a photo
// (its bright side set, as the lit playfield on the black screen); one with it keeps its
// background colour's side as background. 60 % leaves room for a subject touching the edge.
inline constexpr double plain_border_share_least = 0.6;
inline constexpr double plain_border_difference = 10.0;

// Whether the picture's border is plain (false without opaque border pixels).
bool border_is_plain(const rgba_picture& picture);
