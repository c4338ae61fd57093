// The PNG writer: libspng encodes an indexed picture with its palette straight into the file.
#include "tool/picture/png/png_writer.h"

#include <cstddef>
#include <cstdio>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/png/spng_library.h"

int png_save_pixels(const char* name, int w, int h, const std::uint8_t* pixels,
                    const std::uint8_t* palette)
{
    if (w <= 0 || h <= 0 || pixels == nullptr || palette == nullptr || name == nullptr)
        return 1;
    // Without the library no file is made.
    const spng_routines* const library = spng_library();
    if (library == nullptr)
        return PICTURE_PNG_LIBRARY_MISSING;
    const spng_routines& png = *library;
    file_handle file(std::fopen(name, "wb"));
    if (file == nullptr)
        return FILE_OPEN_ERROR;
    spng_context context = spng_context_new(png, SPNG_CTX_ENCODER);
    if (context == nullptr)
        return FILE_OPEN_ERROR;

    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(w);
    header.height = static_cast<std::uint32_t>(h);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_plte colours{};
    colours.n_entries = 256;
    for (int i = 0; i < 256; ++i) {
        colours.entries[i].red = palette[i * 3];
        colours.entries[i].green = palette[i * 3 + 1];
        colours.entries[i].blue = palette[i * 3 + 2];
    }
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    bool failed = png.set_png_file(context.get(), file.get()) != 0 ||
                  png.set_ihdr(context.get(), &header) != 0 ||
                  png.set_plte(context.get(), &colours) != 0 ||
                  png.encode_image(context.get(), pixels, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0;
    // The encoder writes through the stream; it is released before the stream is closed.
    context.reset();
    failed = std::ferror(file.get()) != 0 || failed;
    if (std::fclose(file.release()) != 0 || failed)
        return FILE_OPEN_ERROR;
    return 0;
}
