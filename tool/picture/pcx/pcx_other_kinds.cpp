// The further PCX kinds: packed and few-plane pictures with the header palette, 24- and 32-bit
// pictures with their colours kept and numbered.
#include "tool/picture/pcx/pcx_other_kinds.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/pcx/pcx_reader.h"

namespace {

constexpr std::uint8_t run_flag = 0xC0;   // a byte of this value or more starts a run
constexpr std::uint8_t run_count = 0x3F;  // its low six bits are the repeat count
constexpr int header_palette_bytes = 48;

enum class layout { packed, bit_planes, color_planes, unsupported };

layout layout_of(const pcx_header_record& header)
{
    const int bits = header.bits_per_pixel;
    const int planes = header.planes;
    if (planes == 1 && (bits == 1 || bits == 2 || bits == 4))
        return layout::packed;
    if (bits == 1 && (planes == 2 || planes == 3))
        return layout::bit_planes;
    if (bits == 8 && (planes == 3 || planes == 4))
        return layout::color_planes;
    return layout::unsupported;
}

// The file's data bytes in blocks; once they are used up every further byte is 0.
class byte_source {
public:
    explicit byte_source(std::FILE* file) : file_(file) {}

    std::uint8_t next()
    {
        if (pos_ == held_) {
            if (ended_)
                return 0;
            held_ = std::fread(block_, 1, sizeof block_, file_);
            pos_ = 0;
            if (held_ < sizeof block_)
                ended_ = true;
            if (held_ == 0)
                return 0;
        }
        return block_[pos_++];
    }

    // True once every byte of the file has been taken.
    bool exhausted() const { return ended_ && pos_ == held_; }

private:
    std::FILE* file_;
    std::uint8_t block_[4096] = {};
    std::size_t pos_ = 0;
    std::size_t held_ = 0;
    bool ended_ = false;
};

// Decodes one row of total bytes; the excess of a run beyond the row is dropped. Once the data
// is used up the rest of the row is 0 at once, so that a short file declaring long rows costs
// no loop over bytes it does not have.
void decode_row(byte_source& source, std::vector<std::uint8_t>& row)
{
    const std::size_t total = row.size();
    std::size_t done = 0;
    while (done < total) {
        if (source.exhausted()) {
            std::memset(row.data() + done, 0, total - done);
            return;
        }
        const std::uint8_t first = source.next();
        std::size_t count = 1;
        std::uint8_t value = first;
        if (first >= run_flag) {
            count = first & run_count;
            value = source.next();
        }
        if (count > total - done)
            count = total - done;
        std::memset(row.data() + done, value, count);
        done += count;
    }
}

// Header palette at entries 0 ... 15, scaled to 6 bits.
void take_header_palette(const pcx_header_record& header, decoded_picture& picture)
{
    std::memcpy(picture.palette, header.colormap, header_palette_bytes);
    // A monochrome picture whose header gives no two colours is black and white.
    if (header.bits_per_pixel == 1 && header.planes == 1 &&
        std::memcmp(header.colormap, header.colormap + 3, 3) == 0) {
        std::memset(picture.palette, 0, 3);
        std::memset(picture.palette + 3, 255, 3);
    }
    std::uint8_t given[header_palette_bytes];
    std::memcpy(given, picture.palette, header_palette_bytes);
    pcx_scale_palette(picture.palette, header_palette_bytes);
    for (int i = 0; i < header_palette_bytes / 3; ++i)
        picture.exact_palette[i] = {exact_component(given[3 * i], picture.palette[3 * i]),
                                    exact_component(given[3 * i + 1], picture.palette[3 * i + 1]),
                                    exact_component(given[3 * i + 2], picture.palette[3 * i + 2]), 255};
}

// Turns one decoded row into the picture's row y.
int take_row(const pcx_header_record& header, layout kind, const std::vector<std::uint8_t>& data,
             color_numbering& numbering, decoded_picture& picture, int y)
{
    const std::size_t line_bytes = header.line_bytes;
    const int bits = header.bits_per_pixel;
    std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    // Byte k of plane p, 0 beyond the plane.
    auto byte_at = [&](int plane, std::size_t k) -> std::uint32_t {
        return k < line_bytes ? data[static_cast<std::size_t>(plane) * line_bytes + k] : 0;
    };
    for (int x = 0; x < picture.width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        int index = 0;
        switch (kind) {
        case layout::packed: {
            const std::size_t bit = ux * static_cast<std::size_t>(bits);
            const int shift = 8 - bits - static_cast<int>(bit & 7);
            index = static_cast<int>((byte_at(0, bit >> 3) >> shift) & ((1U << bits) - 1));
            break;
        }
        case layout::bit_planes:
            for (int plane = 0; plane < header.planes; ++plane)
                index |= static_cast<int>(((byte_at(plane, ux >> 3) >> (7 - (ux & 7))) & 1) << plane);
            break;
        default: {
            rgba_pixel& c = picture.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + ux];
            c = {static_cast<std::uint8_t>(byte_at(0, ux)), static_cast<std::uint8_t>(byte_at(1, ux)),
                 static_cast<std::uint8_t>(byte_at(2, ux)),
                 static_cast<std::uint8_t>(header.planes == 4 ? byte_at(3, ux) : 255)};
            if (!picture.too_many_colours) {
                index = color_number(numbering, color_key(c.r, c.g, c.b, c.a));
                picture.too_many_colours = index < 0;
            }
            if (picture.too_many_colours)
                index = 0;
            break;
        }
        }
        row[x] = static_cast<std::uint8_t>(index);
    }
    return NO_ERROR;
}

int decode(std::FILE* file, decoded_picture& picture)
{
    pcx_header_record header;
    if (!pcx_read_header(file, header))
        return PCX_UNSUPPORTED_KIND;
    const layout kind = layout_of(header);
    if (kind == layout::unsupported)
        return PCX_UNSUPPORTED_KIND;
    if (pcx_width(header) > pcx_max_width)
        return PCX_LINE_TO_LONG;
    if (const int started = decoded_picture_start(picture, pcx_width(header), pcx_height(header),
                                                  kind == layout::color_planes);
        started != 0)
        return started;
    if (kind != layout::color_planes)
        take_header_palette(header, picture);
    if (picture.rows == 0)
        return NO_ERROR;

    // At most 4 planes of 65535 bytes: one row of the stream.
    std::vector<std::uint8_t> data;
    try {
        data.resize(static_cast<std::size_t>(header.planes) * header.line_bytes);
    } catch (const std::bad_alloc&) {
        return GENERIC_MEMORY_NOT_AVAILABLE;
    }
    byte_source source(file);
    color_numbering numbering;
    bool zero_rows = false;  // the data is used up and the row buffer holds zeros
    for (int y = 0; y < picture.rows; ++y) {
        if (!zero_rows) {
            zero_rows = source.exhausted();
            decode_row(source, data);
        }
        if (const int taken = take_row(header, kind, data, numbering, picture, y); taken != 0)
            return taken;
    }
    if (picture.too_many_colours)
        std::memset(picture.pixels.data(), 0, picture.pixels.size());
    else if (kind == layout::color_planes)
        color_numbering_finish(numbering, picture);
    if (kind == layout::color_planes)
        decoded_picture_number_colours_exactly(picture);
    return NO_ERROR;
}

}  // namespace

int pcx_decode_other_kinds(const char* name, decoded_picture& picture)
{
    const file_handle file{name != nullptr ? std::fopen(name, "rb") : nullptr};
    if (!file)
        return decoded_picture_result(FILE_OPEN_ERROR, picture);
    return pcx_decode_other_kinds(file.get(), picture);
}

int pcx_decode_other_kinds(std::FILE* file, decoded_picture& picture)
{
    return decoded_picture_result(decode(file, picture), picture);
}
