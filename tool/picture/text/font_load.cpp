// The font file loader and font_free.
//
// A font file is a 16-bit background key followed by 256 glyph records {width, height, extra,
// width x height pixel bytes}, all numbers unsigned 16-bit little-endian; a record of width 0
// has no pixel bytes.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/file/read_stream.h"
#include "tool/file/stdio_blocks.h"
#include "tool/screen/font.h"

font_state_record font_state;

namespace {

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void* allocate_block(std::size_t size)
{
    return font_state.allocate != nullptr ? font_state.allocate(size) : std::malloc(size);
}

// Bytes left between the current position and the end of f, or -1 when f cannot be measured.
// size is the length of a regular file just opened (its position is 0), else -1.
long bytes_left(std::FILE* f, long long size)
{
    if (size >= 0)
        return static_cast<long>(size);
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

// After a failed allocation nothing of the font is kept: blocks, sizes and extras are cleared,
// so that no glyph claims a width it cannot draw.
void empty_font(tool_font& font)
{
    font_free(&font);
    for (glyph& g : font.glyphs)
        g = glyph{};
}

// Reads the font from an open stream; the results of font_load.
int font_read(const file_handle& file, long long size, tool_font* font)
{
    if (!file)
        return FILE_OPEN_ERROR;
    long left = bytes_left(file.get(), size);
    if (left < 0)
        return FILE_OPEN_ERROR;

    // A short file is no error: fields beyond its end keep what the record held before. A glyph
    // record counts as present only as a whole (its six header bytes and all its pixel bytes),
    // so a size read from the file never allocates more than the file still holds.
    unsigned char field[6];
    if (read_block(file.get(), field, 2) != 2)
        return NO_ERROR;
    font->background_key = le16(field);
    left -= 2;

    for (glyph& g : font->glyphs) {
        if (read_block(file.get(), field, 6) != 6)
            return NO_ERROR;
        left -= 6;
        const std::uint16_t width = le16(field);
        const std::uint16_t height = le16(field + 2);
        if (width == 0) {
            std::free(g.pixels);
            g = glyph{};
            continue;
        }
        const std::size_t size = std::size_t{width} * height;
        if (size == 0) {  // an empty pixel block counts as a failed allocation
            empty_font(*font);
            return GENERIC_MEMORY_NOT_AVAILABLE;
        }
        if (size > static_cast<unsigned long>(left))
            return NO_ERROR;
        auto* pixels = static_cast<std::uint8_t*>(allocate_block(size));
        if (pixels == nullptr) {
            empty_font(*font);
            return GENERIC_MEMORY_NOT_AVAILABLE;
        }
        if (read_block(file.get(), pixels, size) != size) {
            std::free(pixels);
            return NO_ERROR;
        }
        left -= static_cast<long>(size);
        std::free(g.pixels);  // a record loaded twice gives back the block it replaces
        g.pixels = pixels;
        g.width = width;
        g.height = height;
        g.extra = le16(field + 4);
    }
    return NO_ERROR;
}

}  // namespace

int font_load(const char* file_name, tool_font* font)
{
    if (file_name == nullptr || font == nullptr)
        return FILE_OPEN_ERROR;
    char buffer[8192];
    long long size = -1;
    const file_handle file{open_for_reading(file_name, buffer, sizeof buffer, size)};
    return font_read(file, size, font);
}

int font_load_bytes(const std::uint8_t* bytes, std::size_t size, tool_font* font)
{
    if (bytes == nullptr || size == 0 || font == nullptr)
        return FILE_OPEN_ERROR;
    // A read-only memory stream never writes to its buffer.
    return font_read(file_handle{fmemopen(const_cast<std::uint8_t*>(bytes), size, "rb")}, -1, font);
}

int font_free(tool_font* font)
{
    if (font == nullptr)
        return NO_ERROR;
    for (glyph& g : font->glyphs) {
        std::free(g.pixels);
        g.pixels = nullptr;
    }
    return NO_ERROR;
}

void font_state_reset()
{
    font_free(&font_state.default_font);
    font_state.default_font = tool_font{};
    font_state.current_font = &font_state.default_font;
    font_state.allocate = nullptr;
}
