// The PNG reader: libpng's transformed rows into a picture sink, with the reason where libpng
// refuses the file.
#include "tool/picture/png/png_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/decoded/decoded_picture_sink.h"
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

const char* const no_memory = "Not enough memory to decode it.";

struct reader_closer {
    void operator()(png_codec_reader* reader) const { png_codec_read_close(reader); }
};
using reader_handle = std::unique_ptr<png_codec_reader, reader_closer>;

bool ends_with(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The sentence for a file libpng refused, from its message and where it stopped. libpng names
// the chunk in front of a chunk's error ("IDAT: CRC error"); errors of the picture data and of
// the file's end have sentences of their own, the rest is libpng's message.
decode_status refusal(const png_codec_failure& failure)
{
    std::string_view message = failure.message;
    if (ends_with(message, "."))
        message.remove_suffix(1);  // the sentence adds its own full stop
    const std::string chunk = failure.chunk;
    if (failure.no_memory)
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    if (failure.read_failed)
        return {FILE_READ_ERROR, "Unreadable: the system reports an error reading the file."};
    if (failure.file_ended) {
        if (failure.at_chunk_head || chunk.empty())
            return {PICTURE_FILE_BROKEN, "Truncated: the file ends before the picture's end chunk."};
        return {PICTURE_FILE_BROKEN, "Truncated: the file ends inside its " + chunk + " chunk."};
    }
    if (failure.chunk_too_large)
        return {PICTURE_FILE_BROKEN, "Damaged: its " + chunk + " chunk inflates to more than 1 MB."};
    if (ends_with(message, ": CRC error"))
        return {PICTURE_FILE_BROKEN, "Damaged: the checksum of its " + chunk + " chunk is wrong."};
    if (failure.at_chunk_head && message == "PNG unsigned integer out of range")
        return {PICTURE_FILE_BROKEN, "Damaged: a chunk length beyond what PNG allows."};
    if (ends_with(message, "Missing PLTE before IDAT"))
        return {PICTURE_FILE_BROKEN, "Damaged: an indexed picture without its palette."};
    if (message == "Not enough image data" || (chunk == "IDAT" && !failure.at_chunk_head))
        return {PICTURE_FILE_BROKEN, "Damaged: its picture data does not decode."};
    // libpng tells what is wrong with a header in a warning before its error.
    if (message == "Invalid IHDR data" && failure.warning[0] != 0)
        return {PICTURE_FILE_BROKEN, std::string("Damaged: ") + failure.warning + "."};
    return {PICTURE_FILE_BROKEN, "Damaged: " + std::string(message) + "."};
}

// The header as the sink takes it; an indexed picture without palette is refused.
decode_status sink_header(const png_codec_header& file, picture_header& header)
{
    const auto width = static_cast<int>(file.width);
    const auto height = static_cast<int>(file.height);
    header.format = "PNG";
    header.width = header.file_width = width;
    header.height = header.file_height = height;
    header.indexed = file.indexed;
    if (file.indexed) {
        if (file.palette_entries == 0)
            return {PICTURE_FILE_BROKEN, "Damaged: an indexed picture without its palette."};
        header.palette_entries = file.palette_entries;
        std::memcpy(header.palette, file.palette, sizeof header.palette);
    }
    const std::size_t pixel_bytes = file.indexed ? 1 : sizeof(rgba_pixel);
    if (file.row_bytes != pixel_bytes * file.width)
        return {PICTURE_FILE_BROKEN, "Damaged: its rows do not convert to 8-bit samples."};
    return {};
}

// Hands row y (header.width indices or colours, as bytes) to the sink.
void deliver(picture_sink& sink, const picture_header& header, int y, const std::uint8_t* row)
{
    if (header.indexed)
        sink.put_indices(y, row);
    else
        sink.put_colours(y, reinterpret_cast<const rgba_pixel*>(row));
}

// Rows of a plain picture, one at a time through one row buffer.
decode_status read_plain(png_codec_reader* reader, const picture_header& header, std::size_t row_bytes,
                         picture_sink& sink)
{
    std::vector<rgba_pixel> row;  // rgba_pixel for its alignment; indices use its bytes
    try {
        row.resize((row_bytes + sizeof(rgba_pixel) - 1) / sizeof(rgba_pixel));
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(row.data());
    for (int y = 0; y < header.height; ++y) {
        if (png_codec_read_row(reader, bytes) != png_codec_ok)
            return refusal(png_codec_read_failure(reader));
        deliver(sink, header, y, bytes);
    }
    return {};
}

// An interlaced picture: every pass into one picture, then its rows in order.
decode_status read_interlaced(png_codec_reader* reader, const picture_header& header, std::size_t row_bytes,
                              picture_sink& sink)
{
    const auto height = static_cast<std::size_t>(header.height);
    std::vector<rgba_pixel> picture;
    std::vector<std::uint8_t*> rows;
    const std::size_t row_pixels = (row_bytes + sizeof(rgba_pixel) - 1) / sizeof(rgba_pixel);
    try {
        picture.resize(row_pixels * height);
        rows.resize(height);
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    for (std::size_t y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<std::uint8_t*>(picture.data() + y * row_pixels);
    if (png_codec_read_image(reader, rows.data()) != png_codec_ok)
        return refusal(png_codec_read_failure(reader));
    for (int y = 0; y < header.height; ++y)
        deliver(sink, header, y, rows[static_cast<std::size_t>(y)]);
    return {};
}

decode_status read_with(png_codec_reader* reader, picture_sink& sink)
{
    png_codec_header file;
    if (png_codec_read_header(reader, file) != png_codec_ok) {
        const png_codec_failure& failure = png_codec_read_failure(reader);
        // A size beyond libpng's limits, which are the budget's sides.
        if (failure.width > 0 && failure.height > 0 &&
            (failure.width > static_cast<std::uint32_t>(picture_side_most) ||
             failure.height > static_cast<std::uint32_t>(picture_side_most)))
            return sink.takes_size(static_cast<int>(std::min<std::uint32_t>(failure.width, 0x7fffffff)),
                                         static_cast<int>(std::min<std::uint32_t>(failure.height, 0x7fffffff)));
        return refusal(failure);
    }
    picture_header header;
    if (decode_status made = sink_header(file, header); !made.ok())
        return made;
    // Within libpng's limits each side is; the whole is checked here, before anything is held.
    if (decode_status budget = sink.takes_size(header.width, header.height); !budget.ok())
        return budget;
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    if (!sink.wants_rows())
        return {};
    const decode_status rows = file.interlaced ? read_interlaced(reader, header, file.row_bytes, sink)
                                               : read_plain(reader, header, file.row_bytes, sink);
    if (!rows.ok())
        return rows;
    // The rest of the file to its end chunk, so that the checksum of the last image data chunk
    // and the chunks behind it are checked as well: a damaged file is refused, not half taken.
    if (png_codec_read_end(reader) != png_codec_ok)
        return refusal(png_codec_read_failure(reader));
    return sink.finish();
}

}  // namespace

bool png_signature(const std::uint8_t* bytes, std::size_t count)
{
    return bytes != nullptr && count >= png_signature_size &&
           std::memcmp(bytes, signature, png_signature_size) == 0;
}

decode_status png_read(std::FILE* file, picture_sink& sink)
{
    png_codec_limits limits;
    limits.max_width = static_cast<std::uint32_t>(picture_side_most);
    limits.max_height = static_cast<std::uint32_t>(picture_side_most);
    limits.chunk_size = chunk_size_limit;
    limits.memory = memory_limit;
    const reader_handle reader{png_codec_read_open(file, limits)};
    if (reader == nullptr)
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    return read_with(reader.get(), sink);
}

int png_decode(const char* name, decoded_picture& picture)
{
    const file_handle file{name != nullptr ? std::fopen(name, "rb") : nullptr};
    if (!file)
        return decoded_picture_result(FILE_OPEN_ERROR, picture);
    decoded_picture_sink sink(picture);
    return decoded_picture_result(png_read(file.get(), sink).code, picture);
}
