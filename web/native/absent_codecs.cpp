// The browser build's stand-ins for the decoders and writers that need libpng, libjpeg, giflib
// or libwebp, which emscripten cannot link offline: the page decodes those formats itself and
// hands the converter a PCX file, and asks for a PCX preview. Each format is still known by its
// first bytes, so a file the browser could not decode gets a reason, not "not a picture".
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/picture/gif/gif_reader.h"
#include "tool/picture/gif/gif_writer.h"
#include "tool/picture/jpeg/jpeg_reader.h"
#include "tool/picture/png/png_reader.h"
#include "tool/picture/png/png_writer.h"
#include "tool/picture/webp/webp_reader.h"

namespace {

// The refusal of a format this build leaves to the page: the page hands such a file over as it
// is only when the browser could not decode it.
decode_status left_to_the_page(const char* format)
{
    return {PICTURE_FILE_BROKEN, std::string("Not decoded: the browser could not read this ") + format + " picture."};
}

bool starts_with(const std::uint8_t* bytes, std::size_t count, const char* text, std::size_t length)
{
    return count >= length && std::memcmp(bytes, text, length) == 0;
}

}  // namespace

bool png_signature(const std::uint8_t* bytes, std::size_t count)
{
    return starts_with(bytes, count, "\x89PNG\r\n\x1a\n", png_signature_size);
}

decode_status png_read(std::FILE*, picture_sink&)
{
    return left_to_the_page("PNG");
}

int png_decode(const char*, decoded_picture&)
{
    return PICTURE_FILE_BROKEN;
}

int png_save_pixels(const char*, int, int, const std::uint8_t*, const std::uint8_t*)
{
    return FILE_OPEN_ERROR;
}

bool jpeg_signature(const std::uint8_t* bytes, std::size_t count)
{
    return starts_with(bytes, count, "\xff\xd8\xff", 3);
}

decode_status jpeg_decode(std::FILE*, picture_sink&)
{
    return left_to_the_page("JPEG");
}

bool gif_signature(const std::uint8_t* bytes, std::size_t count)
{
    return starts_with(bytes, count, "GIF87a", gif_signature_size) ||
           starts_with(bytes, count, "GIF89a", gif_signature_size);
}

decode_status gif_decode(std::FILE*, picture_sink&)
{
    return left_to_the_page("GIF");
}

decode_status gif_decode_frames(std::FILE*, const std::function<decode_status(const gif_frame&)>&)
{
    return left_to_the_page("GIF");
}

int gif_save_frames(const char*, int, int, int, const std::uint8_t*, const std::uint8_t*, int)
{
    return FILE_OPEN_ERROR;
}

picture_size webp_delivered_size(int width, int height, picture_size)
{
    return {width, height};
}

bool webp_signature(const std::uint8_t* bytes, std::size_t count)
{
    return count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

decode_status webp_decode(std::FILE*, picture_sink&)
{
    return left_to_the_page("WebP");
}
