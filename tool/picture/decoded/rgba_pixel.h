// One pixel's colour as the truecolour and greyscale decoders deliver it and the artwork stage
// works on it: the decoder's colour plane becomes the stage's picture without a copy.
#pragma once

#include <cstdint>

// One pixel: sRGB red, green, blue and alpha (0 transparent ... 255 opaque), not premultiplied.
struct rgba_pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const rgba_pixel&, const rgba_pixel&) = default;
};

static_assert(sizeof(rgba_pixel) == 4, "a pixel's colour is its four bytes, as stb_image_resize takes them");
