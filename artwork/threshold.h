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

// The histogram of the luminances of the opaque pixels.
level_histogram opaque_luminance_histogram(const rgba_picture& picture, const std::vector<std::uint8_t>& plane);

// Otsu's level: the t whose classes 0 ... t and t + 1 ... 255 have the largest between-class
// variance; where several neighbouring t share the largest, the middle one (rounded down).
// Returns no level when the histogram holds fewer than two distinct values.
std::optional<int> otsu_level(const level_histogram& histogram);

// The border of a picture: every pixel of its top and bottom rows and left and right columns,
// each once, as indices into its pixels.
std::vector<std::size_t> border_indices(int width, int height);

// True when more than half of the border pixels are transparent: a cut-out.
bool border_is_transparent(const rgba_picture& picture);

// True when most opaque border pixels are bright at level (above it); on a tie, or without
// opaque border pixels, false.
bool border_is_bright(const rgba_picture& picture, const std::vector<std::uint8_t>& plane, int level);
