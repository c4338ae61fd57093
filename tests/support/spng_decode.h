// PNG files decoded by libspng, the tests' second decoder beside the program's libpng reader.
#pragma once

#include <spng.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The pixels libspng decodes from file in format (SPNG_FMT_RGB8, SPNG_FMT_RGBA8, ...) with the
// decode flags, and the file's header in header; empty when libspng refuses the file.
inline std::vector<std::uint8_t> spng_decode_file(const std::vector<std::uint8_t>& file, spng_format format,
                                                  spng_ihdr& header, int flags = 0)
{
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    std::size_t size = 0;
    if (context == nullptr || file.empty() || spng_set_png_buffer(context.get(), file.data(), file.size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0 || spng_decoded_image_size(context.get(), format, &size) != 0)
        return {};
    std::vector<std::uint8_t> pixels(size);
    if (spng_decode_image(context.get(), pixels.data(), pixels.size(), format, flags) != 0)
        return {};
    return pixels;
}
