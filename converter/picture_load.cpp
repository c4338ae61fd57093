// Loading the input picture: the file's first bytes choose the reader.
#include "converter/picture_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "tool/core/error_codes.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/pcx/pcx_other_kinds.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/picture/png/png_reader.h"
#include "tool/screen/screen_driver.h"

namespace {

// True for a regular file. Only such a file is read more than once: the first bytes of a pipe
// or a device read to look at them would be lost to the reader that follows, and opening a
// pipe again would wait for a new writer.
bool is_regular_file(const char* name)
{
    struct stat info {};
    return name != nullptr && stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

// True when the file opens and begins with the PNG signature. Read without stdio, whose
// buffer would cost a status call and a read of a whole block for eight bytes.
bool is_png_file(const char* name)
{
    const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::uint8_t bytes[png_signature_size] = {};
    const ssize_t got = read(descriptor, bytes, sizeof bytes);
    close(descriptor);
    return got == static_cast<ssize_t>(sizeof bytes) && png_signature(bytes, sizeof bytes);
}

// Puts a decoded picture on the screen (unless it has too many colours for indices), keeps its
// colours when it has them (taking over the decoder's colour plane), and gives its size.
int put_decoded(int decoded, decoded_picture& picture, int& width, int& height, picture_colours& colours)
{
    if (decoded != NO_ERROR)
        return decoded;
    if (!picture.too_many_colours)
        if (const int put = decoded_picture_put(picture, 0, 0); put != NO_ERROR)
            return put;
    if (!picture.rgba.empty()) {
        colours.kept = true;
        colours.too_many = picture.too_many_colours;
        colours.picture.pixels = std::move(picture.rgba);
        colours.picture.width = picture.width;
        colours.picture.height = picture.rows;
    }
    width = picture.width;
    height = picture.height;
    return NO_ERROR;
}

}  // namespace

int picture_load(const char* name, int& width, int& height, picture_colours& colours)
{
    colours = picture_colours{};
    // As the PCX reader does, nothing is read while no graphics mode is active.
    if (screen_driver.vesa_mode == 0 || screen_driver.put_line == nullptr)
        return TOOL_NO_VESA_MODE_ACTIVE;

    decoded_picture picture;
    const bool regular = is_regular_file(name);
    if (regular && is_png_file(name))
        return put_decoded(png_decode(name, picture), picture, width, height, colours);

    // The PCX reader first, so that the pictures it takes load exactly as it draws them.
    const int loaded = pcx_load(name, 0, 0);
    if (loaded == NO_ERROR) {
        width = pcx_width(pcx_header);
        height = pcx_height(pcx_header);
        return NO_ERROR;
    }
    if (loaded != PCX_UNSUPPORTED_KIND || !regular)
        return loaded;
    return put_decoded(pcx_decode_other_kinds(name, picture), picture, width, height, colours);
}
