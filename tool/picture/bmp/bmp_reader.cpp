// The BMP reader: headers, colour table and masks, then rows one at a time or RLE runs.
#include "tool/picture/bmp/bmp_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "tool/core/error_codes.h"

namespace {

// Compression values of the information header (wingdi.h).
constexpr std::uint32_t bi_rgb = 0;
constexpr std::uint32_t bi_rle8 = 1;
constexpr std::uint32_t bi_rle4 = 2;
constexpr std::uint32_t bi_bitfields = 3;
constexpr std::uint32_t bi_jpeg = 4;
constexpr std::uint32_t bi_png = 5;
constexpr std::uint32_t bi_alphabitfields = 6;
constexpr std::uint32_t bi_cmyk = 11;
constexpr std::uint32_t bi_cmykrle8 = 12;
constexpr std::uint32_t bi_cmykrle4 = 13;
// The same numbers mean other things behind an OS/2 2.x header.
constexpr std::uint32_t os2_huffman = 3;
constexpr std::uint32_t os2_rle24 = 4;

// Information header sizes: OS/2 core, Windows 3 (and its V2, V3 extensions), OS/2 2.x, V4, V5.
constexpr std::uint32_t core_header_size = 12;
constexpr std::uint32_t info_header_size = 40;
constexpr std::uint32_t v2_header_size = 52;
constexpr std::uint32_t v3_header_size = 56;
constexpr std::uint32_t os2_header_size = 64;
constexpr std::uint32_t v4_header_size = 108;
constexpr std::uint32_t v5_header_size = 124;
constexpr std::uint32_t largest_header_size = v5_header_size;

const char* const truncated_header = "Truncated: the file ends inside its header.";
const char* const truncated_table = "Truncated: the file ends inside its colour table.";
const char* const truncated_data = "Truncated: the file ends inside its picture data.";
const char* const read_failed = "The file could not be read.";
const char* const no_memory = "Not enough memory to decode it.";

std::uint32_t le16(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8;
}

std::uint32_t le32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

bool known_header_size(std::uint32_t size)
{
    return size == core_header_size || size == info_header_size || size == v2_header_size ||
           size == v3_header_size || size == os2_header_size || size == v4_header_size || size == v5_header_size;
}

decode_status broken(const char* reason)
{
    return {PICTURE_FILE_BROKEN, reason};
}

decode_status broken_format(const char* format, long long a, long long b = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return {PICTURE_FILE_BROKEN, text};
}

// Reads count bytes: code 0, or the refusal for a short read (truncated_text at the end of the
// file, a read error otherwise).
decode_status read_exact(std::FILE* file, std::uint8_t* to, std::size_t count, const char* truncated_text)
{
    if (count == 0 || std::fread(to, 1, count, file) == count)
        return {};
    if (std::ferror(file))
        return {FILE_READ_ERROR, read_failed};
    return broken(truncated_text);
}

// One colour component of a masked pixel: where its bits lie and how many there are.
struct channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// The channel of a mask; false when its bits are not contiguous.
bool make_channel(std::uint32_t mask, channel& c)
{
    c = {mask, 0, 0};
    if (mask == 0)
        return true;
    while (((mask >> c.shift) & 1) == 0)
        ++c.shift;
    const std::uint32_t value = mask >> c.shift;
    while (c.bits < 32 && ((value >> c.bits) & 1) != 0)
        ++c.bits;
    return c.bits == 32 || (value >> c.bits) == 0;
}

// The component in 8 bits: one of n < 8 bits has its bits repeated to fill 8 (5 bits:
// v << 3 | v >> 2, as ImageMagick expands them); one of more keeps its high 8 bits; absent
// (no mask) when the channel has no bits.
std::uint8_t component(std::uint32_t pixel, const channel& c, std::uint8_t absent)
{
    if (c.bits == 0)
        return absent;
    const std::uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8)
        return static_cast<std::uint8_t>(v >> (c.bits - 8));
    std::uint32_t out = 0;
    for (int at = 8 - c.bits; at > -c.bits; at -= c.bits)
        out |= at >= 0 ? v << at : v >> -at;
    return static_cast<std::uint8_t>(out);
}

// What the headers say of the picture and its rows.
struct bmp_layout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, whatever the direction
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = bi_rgb;
    channel red, green, blue, alpha;
};

// The reason for a compression this reader leaves alone, or nullptr when it reads it.
const char* unread_compression(std::uint32_t compression, std::uint32_t header_size)
{
    if (header_size == os2_header_size) {
        if (compression == os2_huffman)
            return "A BMP kind not read: Huffman 1D compression.";
        if (compression == os2_rle24)
            return "A BMP kind not read: RLE24 compression.";
    }
    switch (compression) {
    case bi_rgb:
    case bi_rle8:
    case bi_rle4:
    case bi_bitfields:
    case bi_alphabitfields:
        return nullptr;
    case bi_jpeg: return "A BMP kind not read: JPEG data inside a BMP.";
    case bi_png: return "A BMP kind not read: PNG data inside a BMP.";
    case bi_cmyk:
    case bi_cmykrle8:
    case bi_cmykrle4: return "A BMP kind not read: CMYK colours.";
    default: return "";  // named with its number by the caller
    }
}

// Whether bits a pixel suits the compression.
bool bits_fit(int bits, std::uint32_t compression)
{
    switch (compression) {
    case bi_rle8: return bits == 8;
    case bi_rle4: return bits == 4;
    case bi_bitfields:
    case bi_alphabitfields: return bits == 16 || bits == 32;
    default: return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    }
}

// The index of pixel x in a row of indices packed most significant bits first.
std::uint8_t packed_index(const std::uint8_t* line, std::int64_t x, int bits)
{
    if (bits == 8)
        return line[x];
    const std::int64_t bit = x * bits;
    const int shift = 8 - bits - static_cast<int>(bit & 7);
    return static_cast<std::uint8_t>((line[bit >> 3] >> shift) & ((1U << bits) - 1));
}

// Hands out the uncompressed rows one at a time as they are read.
decode_status stream_rows(std::FILE* file, const bmp_layout& layout, const picture_header& header,
                          picture_sink& sink)
{
    const std::int64_t width = layout.width;
    // Rows are padded to 4 bytes; the last one may lack its padding.
    const std::uint64_t pixel_bytes = (static_cast<std::uint64_t>(width) * layout.bits + 7) / 8;
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * layout.bits + 31) / 32 * 4;
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> indices;
    std::vector<rgba_pixel> colours;
    try {
        line.resize(row_bytes);
        if (header.indexed)
            indices.resize(static_cast<std::size_t>(width));
        else
            colours.resize(static_cast<std::size_t>(width));
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    const auto last_entry = static_cast<std::uint8_t>(header.palette_entries - 1);
    for (std::int64_t k = 0; k < layout.height; ++k) {
        const std::uint64_t need = k + 1 == layout.height ? pixel_bytes : row_bytes;
        if (decode_status read = read_exact(file, line.data(), need, truncated_data); !read.ok())
            return read;
        const int y = static_cast<int>(layout.top_down ? k : layout.height - 1 - k);
        const std::uint8_t* p = line.data();
        if (header.indexed) {
            for (std::int64_t x = 0; x < width; ++x)
                indices[x] = std::min(packed_index(p, x, layout.bits), last_entry);
            sink.put_indices(y, indices.data());
            continue;
        }
        for (std::int64_t x = 0; x < width; ++x) {
            if (layout.bits == 24) {
                colours[x] = {p[3 * x + 2], p[3 * x + 1], p[3 * x], 255};
                continue;
            }
            const std::uint32_t pixel = layout.bits == 16 ? le16(p + 2 * x) : le32(p + 4 * x);
            colours[x] = {component(pixel, layout.red, 0), component(pixel, layout.green, 0),
                          component(pixel, layout.blue, 0), component(pixel, layout.alpha, 255)};
        }
        sink.put_colours(y, colours.data());
    }
    return {};
}

// Decodes BI_RLE8 or BI_RLE4 runs into a whole picture of indices (rows in file order), then
// hands out its rows.
decode_status rle_rows(std::FILE* file, const bmp_layout& layout, const picture_header& header, picture_sink& sink)
{
    const std::int64_t width = layout.width;
    const std::int64_t height = layout.height;
    std::vector<std::uint8_t> picture;
    try {
        picture.assign(static_cast<std::size_t>(width * height), 0);
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    const bool rle4 = layout.compression == bi_rle4;
    const auto last_entry = static_cast<std::uint8_t>(header.palette_entries - 1);
    // Index i of a run or absolute stretch whose bytes are given.
    const auto index_of = [rle4](const std::uint8_t* bytes, int i) -> std::uint8_t {
        return rle4 ? static_cast<std::uint8_t>(i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 15) : bytes[i];
    };
    std::int64_t x = 0;
    std::int64_t r = 0;  // row in file order
    std::uint8_t code[2];
    std::uint8_t stretch[256];
    while (r < height) {
        if (decode_status read = read_exact(file, code, 2, truncated_data); !read.ok())
            return read;
        int count = code[0];
        const std::uint8_t* bytes = code + 1;
        if (count == 0) {
            if (code[1] == 0) {  // end of line
                x = 0;
                ++r;
                continue;
            }
            if (code[1] == 1)  // end of bitmap
                break;
            if (code[1] == 2) {  // delta: right, then down (in file order)
                std::uint8_t move[2];
                if (decode_status read = read_exact(file, move, 2, truncated_data); !read.ok())
                    return read;
                x = std::min(x + move[0], width);
                r += move[1];
                continue;
            }
            // Absolute stretch of code[1] indices, its bytes padded to a 16-bit boundary.
            count = code[1];
            std::size_t size = rle4 ? (static_cast<std::size_t>(count) + 1) / 2 : static_cast<std::size_t>(count);
            size += size & 1;
            if (decode_status read = read_exact(file, stretch, size, truncated_data); !read.ok())
                return read;
            bytes = stretch;
        } else if (rle4) {
            // An encoded run alternates the two nibbles of its byte, high first.
            std::memset(stretch, code[1], sizeof stretch);
            bytes = stretch;
        } else {
            std::memset(stretch, code[1], static_cast<std::size_t>(count));
            bytes = stretch;
        }
        // The run is cut at its row's end.
        std::uint8_t* row = picture.data() + static_cast<std::size_t>(r * width);
        const std::int64_t stored = std::min<std::int64_t>(count, width - x);
        for (int i = 0; i < stored; ++i)
            row[x + i] = std::min(index_of(bytes, i), last_entry);
        x += stored;
    }
    for (std::int64_t k = 0; k < height; ++k) {
        const int y = static_cast<int>(layout.top_down ? k : height - 1 - k);
        sink.put_indices(y, picture.data() + static_cast<std::size_t>(k * width));
    }
    return {};
}

// Reads the headers and the colour table, and moves to the pixel data; fills layout and header.
decode_status read_headers(std::FILE* file, bmp_layout& layout, picture_header& header, const picture_sink& sink)
{
    std::uint8_t file_header[bmp_file_header_size];
    if (decode_status read = read_exact(file, file_header, sizeof file_header, truncated_header); !read.ok())
        return read;
    if (file_header[0] != 'B' || file_header[1] != 'M')
        return broken("Damaged: the file does not begin with \"BM\".");
    const std::uint64_t data_offset = le32(file_header + 10);

    std::uint8_t info[largest_header_size] = {};
    if (decode_status read = read_exact(file, info, 4, truncated_header); !read.ok())
        return read;
    const std::uint32_t header_size = le32(info);
    if (!known_header_size(header_size))
        return broken_format("A BMP kind not read: an information header of %lld bytes.", header_size);
    if (decode_status read = read_exact(file, info + 4, header_size - 4, truncated_header); !read.ok())
        return read;
    std::uint64_t consumed = bmp_file_header_size + header_size;

    const bool core = header_size == core_header_size;
    std::uint32_t colours_used = 0;
    if (core) {
        layout.width = le16(info + 4);
        layout.height = le16(info + 6);
        layout.bits = static_cast<int>(le16(info + 10));
    } else {
        layout.width = static_cast<std::int32_t>(le32(info + 4));
        const std::int64_t height = static_cast<std::int32_t>(le32(info + 8));
        layout.top_down = height < 0;
        layout.height = height < 0 ? -height : height;
        layout.bits = static_cast<int>(le16(info + 14));
        layout.compression = le32(info + 16);
        colours_used = le32(info + 32);
    }
    if (const char* reason = unread_compression(layout.compression, header_size); reason != nullptr) {
        if (*reason != '\0')
            return broken(reason);
        return broken_format("A BMP kind not read: compression %lld.", layout.compression);
    }
    if (!bits_fit(layout.bits, layout.compression) || (core && layout.bits > 8 && layout.bits != 24)) {
        if (layout.compression == bi_rle8 || layout.compression == bi_rle4)
            return broken_format("Damaged: RLE%lld data with %lld bits a pixel.",
                                 layout.compression == bi_rle8 ? 8 : 4, layout.bits);
        return broken_format("A BMP kind not read: %lld bits a pixel.", layout.bits);
    }
    if (layout.width <= 0 || layout.height <= 0)
        return broken_format("Damaged: the header gives a size of %lld x %lld pixels.", layout.width,
                             layout.top_down ? -layout.height : layout.height);
    if (decode_status budget = sink.takes_size(static_cast<int>(std::min<std::int64_t>(layout.width, INT_MAX)),
                                                     static_cast<int>(std::min<std::int64_t>(layout.height, INT_MAX)));
        !budget.ok())
        return budget;

    // Masks: inside V2 and later headers, else behind a BITMAPINFOHEADER; plain 16 and 32 bits
    // have fixed ones (5-5-5; blue, green, red bytes, the fourth ignored).
    std::uint32_t masks[4] = {};
    if (layout.compression == bi_bitfields || layout.compression == bi_alphabitfields) {
        if (header_size >= v2_header_size && header_size != os2_header_size) {
            for (int i = 0; i < 3; ++i)
                masks[i] = le32(info + 40 + 4 * i);
            if (header_size >= v3_header_size)
                masks[3] = le32(info + 52);
        } else {
            const std::size_t count = layout.compression == bi_alphabitfields ? 4 : 3;
            if (data_offset < consumed + 4 * count)
                return broken("Damaged: the picture data begins inside the headers.");
            std::uint8_t bytes[16];
            if (decode_status read = read_exact(file, bytes, 4 * count, truncated_header); !read.ok())
                return read;
            for (std::size_t i = 0; i < count; ++i)
                masks[i] = le32(bytes + 4 * i);
            consumed += 4 * count;
        }
    } else if (layout.bits == 16) {
        masks[0] = 0x7c00;
        masks[1] = 0x03e0;
        masks[2] = 0x001f;
    } else if (layout.bits == 32) {
        masks[0] = 0x00ff0000;
        masks[1] = 0x0000ff00;
        masks[2] = 0x000000ff;
    }
    if (!make_channel(masks[0], layout.red) || !make_channel(masks[1], layout.green) ||
        !make_channel(masks[2], layout.blue) || !make_channel(masks[3], layout.alpha))
        return broken("Damaged: a colour mask's bits are not contiguous.");

    header.format = "BMP";
    header.width = header.file_width = static_cast<int>(layout.width);
    header.height = header.file_height = static_cast<int>(layout.height);
    if (layout.bits <= 8) {
        // The table is cut where the pixel data begins when the header promises more.
        const std::uint64_t entry_size = core ? 3 : 4;
        std::uint64_t entries = std::uint64_t{1} << layout.bits;
        if (colours_used != 0)
            entries = std::min<std::uint64_t>(entries, colours_used);
        if (data_offset >= consumed + entry_size && data_offset < consumed + entries * entry_size)
            entries = (data_offset - consumed) / entry_size;
        std::uint8_t table[256 * 4];
        if (decode_status read = read_exact(file, table, entries * entry_size, truncated_table); !read.ok())
            return read;
        consumed += entries * entry_size;
        header.indexed = true;
        header.palette_entries = static_cast<int>(entries);
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = table + i * entry_size;
            header.palette[i] = {e[2], e[1], e[0], 255};
        }
    }
    if (data_offset < consumed)
        return broken("Damaged: the picture data begins inside the headers.");
    // Anything between (a colour table of a truecolour file, a gap) is passed over.
    if (data_offset > consumed && std::fseek(file, static_cast<long>(data_offset - consumed), SEEK_CUR) != 0)
        return broken(truncated_data);
    return {};
}

}  // namespace

bool bmp_signature(const std::uint8_t* bytes, std::size_t count)
{
    if (bytes == nullptr || count < bmp_file_header_size || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    // The pixel data lies behind the smallest headers, within the 4 GB an offset can name.
    if (le32(bytes + 10) < bmp_file_header_size + core_header_size)
        return false;
    return count < bmp_file_header_size + 4 || known_header_size(le32(bytes + bmp_file_header_size));
}

decode_status bmp_decode(std::FILE* file, picture_sink& sink)
{
    bmp_layout layout;
    picture_header header;
    if (decode_status read = read_headers(file, layout, header, sink); !read.ok())
        return read;
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    if (!sink.wants_rows())
        return {};
    const bool rle = layout.compression == bi_rle8 || layout.compression == bi_rle4;
    if (decode_status rows = rle ? rle_rows(file, layout, header, sink) : stream_rows(file, layout, header, sink);
        !rows.ok())
        return rows;
    return sink.finish();
}
