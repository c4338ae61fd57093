// The PNG reader: libpng's rows, one at a time, into palette indices.
#include "tool/picture/png/png_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/picture/png/png_codec.h"

namespace {

constexpr std::uint8_t signature[png_signature_size] = {137, 80, 78, 71, 13, 10, 26, 10};

// Chunks beside the picture (texts, profiles, unknown chunks) are looked at one at a time and
// dropped: one larger than 1 MB is passed over unread, a compressed text or profile that
// inflates to more than 1 MB is refused; all that libpng holds at once (a chunk, its row
// buffers, zlib's window) stays within 4 MB more. A colour profile or a text of that size
// belongs to no playfield picture.
constexpr std::size_t chunk_size_limit = 1 << 20;
constexpr std::size_t memory_limit = (4 << 20) + chunk_size_limit;

// The signature and the header chunk: 8 bytes, then length, type, 13 bytes of header and CRC.
constexpr std::size_t header_bytes = 33;

// Adam7: the first row and column and the row and column steps of each pass.
constexpr std::uint32_t pass_first_row[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t pass_row_step[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr std::uint32_t pass_first_column[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t pass_column_step[7] = {8, 8, 4, 4, 2, 2, 1};

std::uint32_t big_endian(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Whether depth is one the colour type allows.
bool valid_depth(int color_type, int depth)
{
    switch (color_type) {
    case png_codec_grey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case png_codec_indexed:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case png_codec_truecolour:
    case png_codec_grey_alpha:
    case png_codec_truecolour_alpha:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Checks the file's header chunk before the picture is decoded: 0; PCX_LINE_TO_LONG for a
// width above 2045 (whatever the rest of the header holds, once width and height are in the
// range PNG allows); PICTURE_FILE_BROKEN for a bad signature, header or size. Gives the size
// and the colour type.
// The checksum is left to libpng, so that a picture too tall to decode gives its size whatever
// its header's checksum.
int check_header(const std::uint8_t* bytes, std::size_t count, std::uint32_t& width, std::uint32_t& height,
                 int& color_type)
{
    constexpr std::uint32_t png_max_dimension = 0x7fffffff;
    if (count < header_bytes || !png_signature(bytes, count) || big_endian(bytes + 8) != 13 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return PICTURE_FILE_BROKEN;
    width = big_endian(bytes + 16);
    height = big_endian(bytes + 20);
    if (width == 0 || width > png_max_dimension || height == 0 || height > png_max_dimension)
        return PICTURE_FILE_BROKEN;
    if (width > static_cast<std::uint32_t>(decoded_max_width))
        return PCX_LINE_TO_LONG;
    if (height > static_cast<std::uint32_t>(png_max_height))
        return PICTURE_FILE_BROKEN;
    const int depth = bytes[24];
    color_type = bytes[25];
    if (!valid_depth(color_type, depth) || bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1)
        return PICTURE_FILE_BROKEN;
    return NO_ERROR;
}

// Sample i of a row as libpng delivers it untransformed: depths below 8 packed most
// significant bits first, 16-bit samples big-endian.
std::uint32_t sample(const std::uint8_t* line, std::uint32_t i, int depth)
{
    switch (depth) {
    case 16: {
        const std::uint8_t* at = line + 2 * static_cast<std::size_t>(i);
        return std::uint32_t{at[0]} << 8 | at[1];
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

// How the pixels of one picture become indices or colours.
struct pixel_rule {
    int color_type = 0;
    int depth = 8;
    bool transparent_color = false;  // truecolour with a tRNS chunk naming its transparent colour
    std::uint32_t transparent[3] = {};
};

// The colour of pixel i of a row of a truecolour or greyscale picture: red, green, blue and
// alpha in 8 bits each.
void pixel_colour(const pixel_rule& rule, const std::uint8_t* line, std::uint32_t i, rgba_pixel& colour)
{
    const int depth = rule.depth;
    std::uint32_t r = 0;
    std::uint32_t g = 0;
    std::uint32_t b = 0;
    std::uint32_t a = 255;
    switch (rule.color_type) {
    case png_codec_grey: {
        const std::uint32_t grey = sample(line, i, depth);
        r = g = b = depth == 16 ? grey >> 8 : grey * 255 / ((1U << depth) - 1);
        break;
    }
    case png_codec_grey_alpha:
        r = g = b = high_byte(sample(line, 2 * i, depth), depth);
        a = high_byte(sample(line, 2 * i + 1, depth), depth);
        break;
    case png_codec_truecolour: {
        r = sample(line, 3 * i, depth);
        g = sample(line, 3 * i + 1, depth);
        b = sample(line, 3 * i + 2, depth);
        // The transparent colour is compared at the file's own depth.
        if (rule.transparent_color && r == rule.transparent[0] && g == rule.transparent[1] && b == rule.transparent[2])
            a = 0;
        r = high_byte(r, depth);
        g = high_byte(g, depth);
        b = high_byte(b, depth);
        break;
    }
    default:  // truecolour with alpha
        r = high_byte(sample(line, 4 * i, depth), depth);
        g = high_byte(sample(line, 4 * i + 1, depth), depth);
        b = high_byte(sample(line, 4 * i + 2, depth), depth);
        a = high_byte(sample(line, 4 * i + 3, depth), depth);
        break;
    }
    colour = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
              static_cast<std::uint8_t>(a)};
}

// The colours of the pixels of one row (pass) of a truecolour or greyscale picture, at columns
// first, first + step, ... of a picture row of width pixels. 8-bit truecolour, the photos'
// kind, is copied straight; the rest goes pixel by pixel through pixel_colour.
void put_colours(const pixel_rule& rule, const std::uint8_t* line, std::uint32_t first, std::uint32_t step,
                 std::uint32_t width, rgba_pixel* colours)
{
    rgba_pixel* c = colours + first;
    if (rule.depth == 8 && rule.color_type == png_codec_truecolour_alpha) {
        for (std::uint32_t x = first; x < width; x += step, line += 4, c += step)
            *c = {line[0], line[1], line[2], line[3]};
        return;
    }
    if (rule.depth == 8 && rule.color_type == png_codec_truecolour && !rule.transparent_color) {
        for (std::uint32_t x = first; x < width; x += step, line += 3, c += step)
            *c = {line[0], line[1], line[2], 255};
        return;
    }
    std::uint32_t i = 0;
    for (std::uint32_t x = first; x < width; x += step, ++i, c += step)
        pixel_colour(rule, line, i, *c);
}

// Decodes every row of every pass of a started picture, then the rest of the file; returns 0
// or a result code.
int decode_rows(png_codec_reader* reader, const png_codec_header& header, const pixel_rule& rule,
                color_numbering& numbering, decoded_picture& picture)
{
    std::vector<std::uint8_t> line;
    try {
        line.resize(header.row_bytes);
    } catch (const std::bad_alloc&) {
        return GENERIC_MEMORY_NOT_AVAILABLE;
    }
    const std::uint32_t width = header.width;
    const std::uint32_t height = header.height;
    const int passes = header.interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // A plain picture is one pass of every row and column.
        const std::uint32_t first_row = header.interlaced ? pass_first_row[pass] : 0;
        const std::uint32_t row_step = header.interlaced ? pass_row_step[pass] : 1;
        const std::uint32_t first = header.interlaced ? pass_first_column[pass] : 0;
        const std::uint32_t step = header.interlaced ? pass_column_step[pass] : 1;
        // libpng leaves out the passes without pixels.
        if (first >= width || first_row >= height)
            continue;
        for (std::uint32_t y = first_row; y < height; y += row_step) {
            if (png_codec_read_row(reader, line.data()) != png_codec_ok)
                return PICTURE_FILE_BROKEN;
            std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
            if (rule.color_type == png_codec_indexed) {
                std::uint32_t i = 0;
                for (std::uint32_t x = first; x < width; x += step, ++i)
                    row[x] = static_cast<std::uint8_t>(sample(line.data(), i, rule.depth));
                continue;
            }
            rgba_pixel* colours = picture.rgba.data() + static_cast<std::size_t>(y) * width;
            put_colours(rule, line.data(), first, step, width, colours);
            if (picture.too_many_colours)
                continue;
            for (std::uint32_t x = first; x < width; x += step) {
                const rgba_pixel c = colours[x];
                const int index = color_number(numbering, color_key(c.r, c.g, c.b, c.a));
                if (index < 0) {
                    picture.too_many_colours = true;
                    break;
                }
                row[x] = static_cast<std::uint8_t>(index);
            }
        }
    }
    // The rest of the file to its end chunk, so that the checksum of the last image data chunk
    // and the chunks behind it are checked as well: a damaged file is refused, not half taken.
    return png_codec_read_end(reader) == png_codec_ok ? NO_ERROR : PICTURE_FILE_BROKEN;
}

// The decode of an opened reader into a picture started from the same header (room for colours
// when it is not indexed); the caller closes the reader.
int decode_with(png_codec_reader* reader, decoded_picture& picture)
{
    png_codec_header header;
    if (png_codec_read_header(reader, header) != png_codec_ok)
        return PICTURE_FILE_BROKEN;
    const bool numbered = header.color_type != png_codec_indexed;
    if (header.width != static_cast<std::uint32_t>(picture.width) ||
        header.height != static_cast<std::uint32_t>(picture.height) || numbered == picture.rgba.empty())
        return PICTURE_FILE_BROKEN;

    pixel_rule rule;
    rule.color_type = header.color_type;
    rule.depth = header.bit_depth;
    if (!numbered) {
        if (header.palette_entries == 0)
            return PICTURE_FILE_BROKEN;
        std::memcpy(picture.palette, header.palette, 3 * static_cast<std::size_t>(header.palette_entries));
        pcx_scale_palette(picture.palette, decoded_palette_bytes);
    } else if (header.transparent_color && header.color_type == png_codec_truecolour) {
        rule.transparent_color = true;
        for (int k = 0; k < 3; ++k)
            rule.transparent[k] = header.transparent[k];
    }

    color_numbering numbering;
    if (const int decoded = decode_rows(reader, header, rule, numbering, picture); decoded != 0)
        return decoded;
    if (picture.too_many_colours)
        std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{0});
    else if (numbered)
        color_numbering_finish(numbering, picture);
    return NO_ERROR;
}

// The decode behind png_decode; on failure the caller empties the picture.
int decode(const char* name, decoded_picture& picture)
{
    const file_handle file{name != nullptr ? std::fopen(name, "rb") : nullptr};
    if (!file)
        return FILE_OPEN_ERROR;
    std::uint8_t bytes[header_bytes];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file.get());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int color_type = 0;
    if (const int checked = check_header(bytes, got, width, height, color_type); checked != NO_ERROR)
        return checked;
    // Truecolour and greyscale pictures keep their colours as well.
    if (const int started = decoded_picture_start(picture, static_cast<int>(width), static_cast<int>(height),
                                                  color_type != png_codec_indexed);
        started != 0)
        return started;
    if (picture.rows == 0)
        return NO_ERROR;  // taller than the screen: the size alone

    // libpng reads the file again from its start.
    if (std::fseek(file.get(), 0, SEEK_SET) != 0)
        return PICTURE_FILE_BROKEN;
    png_codec_limits limits;
    limits.max_width = static_cast<std::uint32_t>(decoded_max_width);
    limits.max_height = static_cast<std::uint32_t>(png_max_height);
    limits.chunk_size = chunk_size_limit;
    limits.memory = memory_limit;
    png_codec_reader* const reader = png_codec_read_open(file.get(), limits);
    if (reader == nullptr)
        return GENERIC_MEMORY_NOT_AVAILABLE;
    const int decoded = decode_with(reader, picture);
    png_codec_read_close(reader);
    return decoded;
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
