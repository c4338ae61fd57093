// Pictures for the artwork tests: PNG files decoded to RGBA by libspng, and small pictures
// drawn from a rule.
#pragma once

#include <spng.h>

#include <functional>
#include <memory>
#include <string>

#include "artwork/rgba_picture.h"
#include "tests/support/file_bytes.h"

inline rgba_picture decode_rgba_png(const std::string& name)
{
    const std::vector<std::uint8_t> file = read_bytes(std::string(TARNOV_FIXTURES) + "/artwork/" + name);
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    std::size_t size = 0;
    if (context == nullptr || file.empty() || spng_set_png_buffer(context.get(), file.data(), file.size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0 ||
        spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size) != 0)
        return {};
    rgba_picture picture = make_rgba_picture(static_cast<int>(header.width), static_cast<int>(header.height));
    if (size != picture.pixels.size() * 4 ||
        spng_decode_image(context.get(), picture.pixels.data(), size, SPNG_FMT_RGBA8, 0) != 0)
        return {};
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
