// The PNG reader: libspng's progressive decoding, one scanline at a time, into palette indices.
#include "tool/picture/png/png_reader.h"

#include <cstring>
#include <new>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/picture/png/spng_library.h"

namespace {

constexpr std::uint8_t signature[png_signature_size] = {137, 80, 78, 71, 13, 10, 26, 10};

// Chunks libspng keeps in memory beside the picture (texts, profiles; unknown chunks are
// skipped): none larger than 1 MB, 4 MB of them in all. A colour profile or a text of that size
// belongs to no playfield picture.
constexpr std::size_t chunk_size_limit = 1 << 20;
constexpr std::size_t chunk_cache_limit = 4 << 20;

// Adam7: the first column and the column step of each pass (a plain picture has one pass,
// numbered 0, of every column).
constexpr std::uint32_t pass_first_column[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t pass_column_step[7] = {8, 8, 4, 4, 2, 2, 1};

// Sample i of a scanline in libspng's own layout: depths below 8 packed most significant bits
// first, 16-bit samples in host byte order.
std::uint32_t sample(const std::uint8_t* line, std::uint32_t i, int depth)
{
    switch (depth) {
    case 16: {
        std::uint16_t value;
        std::memcpy(&value, line + 2 * static_cast<std::size_t>(i), sizeof value);
        return value;
    }
    case 8:
        return line[i];
    default: {
        const std::uint32_t bit = i * static_cast<std::uint32_t>(depth);
        const int shift = 8 - depth - static_cast<int>(bit & 7);
        return (line[bit >> 3] >> shift) & ((1U << depth) - 1);
    }
    }
}

// A sample of 8 or 16 bits as 8 bits: its high byte.
std::uint32_t high_byte(std::uint32_t value, int depth)
{
    return depth == 16 ? value >> 8 : value;
}

// How the pixels of one picture become indices.
struct pixel_rule {
    int color_type = 0;
    int depth = 8;
    bool transparent_color = false;  // truecolour with a tRNS chunk naming its transparent colour
    std::uint32_t transparent[3] = {};
    color_numbering* numbering = nullptr;
};

// The index of pixel i of a scanline, or -1 for a 257th colour.
int pixel_index(const pixel_rule& rule, const std::uint8_t* line, std::uint32_t i)
{
    const int depth = rule.depth;
    switch (rule.color_type) {
    case SPNG_COLOR_TYPE_INDEXED:
        return static_cast<int>(sample(line, i, depth));
    case SPNG_COLOR_TYPE_GRAYSCALE: {
        const std::uint32_t grey = sample(line, i, depth);
        return static_cast<int>(depth == 16 ? grey >> 8 : grey * 255 / ((1U << depth) - 1));
    }
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: {
        const std::uint32_t grey = high_byte(sample(line, 2 * i, depth), depth);
        const std::uint32_t alpha = high_byte(sample(line, 2 * i + 1, depth), depth);
        return color_number(*rule.numbering, color_key(grey, grey, grey, alpha));
    }
    case SPNG_COLOR_TYPE_TRUECOLOR: {
        const std::uint32_t r = sample(line, 3 * i, depth);
        const std::uint32_t g = sample(line, 3 * i + 1, depth);
        const std::uint32_t b = sample(line, 3 * i + 2, depth);
        // The transparent colour is compared at the file's own depth.
        const bool clear = rule.transparent_color && r == rule.transparent[0] &&
                           g == rule.transparent[1] && b == rule.transparent[2];
        return color_number(*rule.numbering, color_key(high_byte(r, depth), high_byte(g, depth),
                                                       high_byte(b, depth), clear ? 0 : 255));
    }
    default: {  // truecolour with alpha
        const std::uint32_t r = high_byte(sample(line, 4 * i, depth), depth);
        const std::uint32_t g = high_byte(sample(line, 4 * i + 1, depth), depth);
        const std::uint32_t b = high_byte(sample(line, 4 * i + 2, depth), depth);
        const std::uint32_t a = high_byte(sample(line, 4 * i + 3, depth), depth);
        return color_number(*rule.numbering, color_key(r, g, b, a));
    }
    }
}

// The palette of an indexed picture, scaled like a PCX palette; false without a PLTE chunk.
bool take_palette(const spng_routines& png, spng_ctx* context, decoded_picture& picture)
{
    spng_plte plte{};
    if (png.get_plte(context, &plte) != 0 || plte.n_entries == 0)
        return false;
    for (std::uint32_t i = 0; i < plte.n_entries && i < 256; ++i) {
        picture.palette[3 * i] = plte.entries[i].red;
        picture.palette[3 * i + 1] = plte.entries[i].green;
        picture.palette[3 * i + 2] = plte.entries[i].blue;
    }
    pcx_scale_palette(picture.palette, decoded_palette_bytes);
    return true;
}

// Decodes every scanline of a started picture; returns 0 or a result code.
int decode_scanlines(const spng_routines& png, spng_ctx* context, bool interlaced, const pixel_rule& rule,
                     decoded_picture& picture)
{
    std::size_t image_size = 0;
    if (png.decoded_image_size(context, SPNG_FMT_PNG, &image_size) != 0)
        return PICTURE_FILE_BROKEN;
    // The widest scanline of any pass is the size of one row of the whole picture.
    std::vector<std::uint8_t> line;
    try {
        line.resize(image_size / static_cast<std::size_t>(picture.height));
    } catch (const std::bad_alloc&) {
        return GENERIC_MEMORY_NOT_AVAILABLE;
    }
    if (png.decode_image(context, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE) != 0)
        return PICTURE_FILE_BROKEN;

    const auto width = static_cast<std::uint32_t>(picture.width);
    for (;;) {
        spng_row_info info{};
        if (png.get_row_info(context, &info) != 0 || info.pass < 0 || info.pass > 6 ||
            info.row_num >= static_cast<std::uint32_t>(picture.rows))
            return PICTURE_FILE_BROKEN;
        const int decoded = png.decode_scanline(context, line.data(), line.size());
        if (decoded != 0 && decoded != SPNG_EOI)
            return PICTURE_FILE_BROKEN;

        std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(info.row_num) * width;
        const std::uint32_t first = interlaced ? pass_first_column[info.pass] : 0;
        const std::uint32_t step = interlaced ? pass_column_step[info.pass] : 1;
        std::uint32_t i = 0;
        for (std::uint32_t x = first; x < width; x += step, ++i) {
            const int index = pixel_index(rule, line.data(), i);
            if (index < 0)
                return PICTURE_TOO_MANY_COLORS;
            row[x] = static_cast<std::uint8_t>(index);
        }
        if (decoded == SPNG_EOI)
            break;
    }
    // The rest of the file to its end chunk, so that the checksum of the last image data chunk
    // and the chunks behind it are checked as well: a damaged file is refused, not half taken.
    return png.decode_chunks(context) == 0 ? NO_ERROR : PICTURE_FILE_BROKEN;
}

// The decode behind png_decode; on failure the caller empties the picture.
int decode(const char* name, decoded_picture& picture)
{
    const file_handle file{name != nullptr ? std::fopen(name, "rb") : nullptr};
    if (!file)
        return FILE_OPEN_ERROR;
    const spng_routines* const library = spng_library();
    if (library == nullptr)
        return PICTURE_PNG_LIBRARY_MISSING;
    const spng_routines& png = *library;
    const spng_context context = spng_context_new(png, 0);
    if (!context)
        return GENERIC_MEMORY_NOT_AVAILABLE;
    spng_ctx* const ctx = context.get();
    if (png.set_image_limits(ctx, decoded_max_width, png_max_height) != 0 ||
        png.set_chunk_limits(ctx, chunk_size_limit, chunk_cache_limit) != 0 ||
        png.set_png_file(ctx, file.get()) != 0)
        return PICTURE_FILE_BROKEN;

    spng_ihdr ihdr{};
    const int header = png.get_ihdr(ctx, &ihdr);
    if (header == SPNG_EUSER_WIDTH)
        return PCX_LINE_TO_LONG;
    if (header != 0)
        return PICTURE_FILE_BROKEN;
    if (const int started = decoded_picture_start(picture, static_cast<int>(ihdr.width),
                                                  static_cast<int>(ihdr.height));
        started != 0)
        return started;
    if (picture.rows == 0)
        return NO_ERROR;  // taller than the screen: the size alone

    pixel_rule rule;
    rule.color_type = ihdr.color_type;
    rule.depth = ihdr.bit_depth;
    color_numbering numbering;
    rule.numbering = &numbering;
    const bool numbered = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR ||
                          ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                          ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
        if (!take_palette(png, ctx, picture))
            return PICTURE_FILE_BROKEN;
    } else if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE) {
        for (int g = 0; g < 256; ++g)
            for (int k = 0; k < 3; ++k)
                picture.palette[3 * g + k] = static_cast<std::uint8_t>(g >> 2);
    } else if (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR) {
        spng_trns trns{};
        if (png.get_trns(ctx, &trns) == 0) {
            rule.transparent_color = true;
            rule.transparent[0] = trns.red;
            rule.transparent[1] = trns.green;
            rule.transparent[2] = trns.blue;
        }
    }

    if (const int decoded = decode_scanlines(png, ctx, ihdr.interlace_method != SPNG_INTERLACE_NONE, rule, picture); decoded != 0)
        return decoded;
    if (numbered)
        color_numbering_finish(numbering, picture);
    return NO_ERROR;
}

}  // namespace

bool png_signature(const std::uint8_t* bytes, std::size_t count)
{
    return bytes != nullptr && count >= png_signature_size &&
           std::memcmp(bytes, signature, png_signature_size) == 0;
}

int png_decode(const char* name, decoded_picture& picture)
{
    return decoded_picture_result(decode(name, picture), picture);
}
