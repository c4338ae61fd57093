// The picture's palette at 8 bits: what the file holds, where the toolkit's 6-bit copy agrees.
#include "converter/source_palette.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An 8-bit component of a 6-bit one as the toolkit's palettes hold them (0 ... 63, larger
// values count as 63): the two high bits repeated below, so 0 gives 0 and 63 gives 255.
std::uint8_t component_of_6_bits(int v)
{
    const int c = v < 0 ? 0 : (v > 63 ? 63 : v);
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

constexpr off_t header_bytes = 128;
constexpr off_t palette_bytes = 256 * 3;
// Header fields of a 256-colour PCX file: its maker's mark, bits per pixel and planes.
constexpr std::uint8_t pcx_mark = 10;
constexpr int bits_at = 3;
constexpr int planes_at = 65;

// Reads the last 768 bytes of a regular 256-colour PCX file into out; false for any other file.
bool read_pcx_palette(const char* name, palette_8_bits& out)
{
    // Only a regular file is opened: opening a pipe would wait for a writer. O_NONBLOCK keeps
    // it so should the name lead elsewhere by the time it is opened.
    struct stat info {};
    if (stat(name, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int descriptor = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    std::uint8_t header[header_bytes] = {};
    const bool read =
        fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= header_bytes + palette_bytes &&
        pread(descriptor, header, sizeof header, 0) == header_bytes && header[0] == pcx_mark &&
        header[bits_at] == 8 && header[planes_at] == 1 &&
        pread(descriptor, out.data(), out.size(), info.st_size - palette_bytes) == palette_bytes;
    close(descriptor);
    return read;
}

}  // namespace

palette_8_bits widen_palette(const std::uint8_t* palette_6_bits)
{
    palette_8_bits palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = component_of_6_bits(palette_6_bits[i]);
    return palette;
}

palette_8_bits source_palette(const char* name, const std::uint8_t* palette_6_bits)
{
    palette_8_bits palette = widen_palette(palette_6_bits);
    palette_8_bits file{};
    if (!read_pcx_palette(name, file))
        return palette;
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (file[i] >> 2 == palette_6_bits[i])
            palette[i] = file[i];
    return palette;
}
