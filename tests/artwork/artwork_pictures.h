// Pictures for the artwork tests: PNG files decoded to RGBA by libspng, and small pictures
// drawn from a rule.
#pragma once

#include <spng.h>

#include <cstring>
#include <functional>
#include <string>

#include "artwork/rgba_picture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/spng_decode.h"

// The artwork fixture name decoded to RGBA; an empty picture when libspng refuses it.
inline rgba_picture decode_rgba_png(const std::string& name)
{
    spng_ihdr header{};
    const std::vector<std::uint8_t> rgba =
        spng_decode_file(read_bytes(std::string(TARNOV_FIXTURES) + "/artwork/" + name), SPNG_FMT_RGBA8, header);
    if (rgba.empty())
        return {};
    rgba_picture picture = make_rgba_picture(static_cast<int>(header.width), static_cast<int>(header.height));
    if (rgba.size() != picture.pixels.size() * 4)
        return {};
    std::memcpy(picture.pixels.data(), rgba.data(), rgba.size());
    return picture;
}

// A picture whose pixel (x, y) is colour(x, y).
inline rgba_picture drawn_picture(int width, int height, const std::function<rgba_pixel(int, int)>& colour)
{
    rgba_picture picture = make_rgba_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = colour(x, y);
    return picture;
}

inline rgba_pixel grey(int v, int a = 255)
{
    const auto c = static_cast<std::uint8_t>(v);
    return {c, c, c, static_cast<std::uint8_t>(a)};
}
