// The PNG writer: libpng encodes an indexed picture with its palette straight into the file.
#include "tool/picture/png/png_writer.h"

#include <cstdio>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/png/png_codec.h"

// Folds encoder, stream and close failures into one result, so that 0 means every step succeeded.
int png_save_pixels(const char* name, int w, int h, const std::uint8_t* pixels,
                    const std::uint8_t* palette)
{
    // Tested before fopen, because "wb" would empty an existing file.
    if (w <= 0 || h <= 0 || pixels == nullptr || palette == nullptr || name == nullptr)
        return 1;
    file_handle file(std::fopen(name, "wb"));
    if (file == nullptr)
        return FILE_OPEN_ERROR;
    bool failed = png_codec_write_indexed(file.get(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                          pixels, palette) != png_codec_ok;
    failed = std::ferror(file.get()) != 0 || failed;
    // fclose stands first so that it runs even after a failed encoding; its flush can bring the
    // first write error.
    if (std::fclose(file.release()) != 0 || failed)
        return FILE_OPEN_ERROR;
    return 0;
}
