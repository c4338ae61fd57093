// A picture of 8-bit sRGB colours with alpha, one record per pixel: what a truecolour or
// greyscale decoder delivers, and what the artwork stage fits and decides on.
#pragma once

#include <cstdint>
#include <vector>

#include "tool/picture/decoded/rgba_pixel.h"

// Pixels with alpha below half (0 ... 127) count as transparent.
inline constexpr int opaque_alpha_least = 128;

constexpr bool is_opaque(const rgba_pixel& p) { return p.a >= opaque_alpha_least; }

struct rgba_picture {
    int width = 0;
    int height = 0;
    std::vector<rgba_pixel> pixels;  // height rows of width pixels, top row first

    const rgba_pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    rgba_pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A picture of the given size, every pixel p. Width and height are at least 0.
inline rgba_picture make_rgba_picture(int width, int height, rgba_pixel p = {})
{
    rgba_picture picture{.width = width, .height = height, .pixels = {}};
    picture.pixels.assign(static_cast<std::size_t>(width) * height, p);
    return picture;
}

// True when the picture's size is positive and its pixel vector holds width x height pixels.
inline bool rgba_picture_is_whole(const rgba_picture& picture)
{
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height;
}
