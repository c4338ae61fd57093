// Brightness decisions: the luminance histogram, Otsu's automatic level and the side of the
// level that the picture's border holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "artwork/rgba_picture.h"

// A pixel is bright at level L when its luminance is above L (L + 1 ... 255); a level of 255
// makes nothing bright.

// A histogram of 256 levels (luminances, or binned colour differences).
using level_histogram = std::array<std::uint32_t, 256>;

// The luminance (0 ... 255) of every pixel, row by row.
std::vector<std::uint8_t> luminance_plane(const rgba_picture& picture);

// The histogram of the luminances of the covered pixels (alpha above alpha_level).
level_histogram covered_luminance_histogram(const rgba_picture& picture, const std::vector<std::uint8_t>& plane,
                                            int alpha_level = opaque_alpha_least - 1);

// Otsu's level: the t whose classes 0 ... t and t + 1 ... 255 have the largest between-class
// variance; where several neighbouring t share the largest, the middle one (rounded down).
// Returns no level when the histogram holds fewer than two distinct values.
std::optional<int> otsu_level(const level_histogram& histogram);

// The border of a picture: every pixel of its top and bottom rows and left and right columns,
// each once, as indices into its pixels.
std::vector<std::size_t> border_indices(int width, int height);

// True when more than half of the border pixels are transparent: a cut-out.
bool border_is_transparent(const rgba_picture& picture);

// The alpha level above which a pixel of the picture is covered (part of its subject, not
// transparent). A cut-out's silhouette is decided on coverage: Otsu's level over the alpha of all
// its pixels, never above opaque_alpha_least - 1 (so a cut-out keeps every pixel that counts as
// opaque anyway). The empty pixels are counted on purpose: black art read so splits as it would
// laid on white and thresholded, and thin strokes, which a fit leaves partly transparent, stay
// (Otsu over the non-empty pixels alone splits among the strokes and drops the fainter ones: on
// the 600-pixel line art of the tests fitted to 40, 2.3 % of the pixels set instead of 4.3 %,
// where the picture laid on white gives 3.5 %). Any other picture gives opaque_alpha_least - 1
// (covered = opaque).
int coverage_level(const rgba_picture& picture);

// True when most opaque border pixels are bright at level (above it); on a tie, or without
// opaque border pixels, false.
bool border_is_bright(const rgba_picture& picture, const std::vector<std::uint8_t>& plane, int level);
