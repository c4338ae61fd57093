// Reasons for a refused picture or output file, one line each, for the console.
#include "converter/load_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <zlib.h>

#include "tool/core/error_codes.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/picture/png/png_reader.h"

namespace {

// The system's text for an error number, as a sentence of its own.
std::string system_sentence(int error_number)
{
    return std::string(std::strerror(error_number)) + ".\n";
}

std::string formatted(const char* format, long long value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted(const char* format, long long a, long long b)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::uint32_t big_endian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// A regular file's bytes from offset on, at most count; empty when it does not read.
std::string file_bytes(int descriptor, off_t offset, std::size_t count)
{
    std::string bytes(count, '\0');
    const ssize_t got = pread(descriptor, bytes.data(), count, offset);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Largest chunk checked against its checksum: a larger one is taken as it is (the decoder has
// refused the file already; this only names what is wrong).
constexpr std::uint32_t max_checked_chunk = 1u << 24;
// Chunks walked at most before the file is called damaged without a closer look.
constexpr int max_walked_chunks = 1 << 16;

// Why libpng refused a file with the PNG signature: walks the chunks from the signature on.
std::string png_broken_reason(int descriptor, off_t size)
{
    off_t at = static_cast<off_t>(png_signature_size);
    std::uint32_t colour_type = 0;
    bool palette = false;
    for (int chunk = 0; chunk < max_walked_chunks; ++chunk) {
        const std::string head = file_bytes(descriptor, at, 8);
        if (head.size() < 8)
            return "Truncated: the file ends before the picture's end chunk.\n";
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
        const std::uint32_t length = big_endian32(bytes);
        const std::string type = head.substr(4, 4);
        if (length > 0x7fffffffu)
            return "Damaged: a chunk length beyond what PNG allows.\n";
        if (at + 12 + static_cast<off_t>(length) > size)
            return "Truncated: the file ends inside its " + type + " chunk.\n";
        if (length <= max_checked_chunk) {
            const std::string body = file_bytes(descriptor, at + 4, length + 8u);
            if (body.size() != length + 8u)
                return "Truncated: the file ends inside its " + type + " chunk.\n";
            const auto* data = reinterpret_cast<const Bytef*>(body.data());
            const uLong crc = crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(length + 4));
            if (crc != big_endian32(reinterpret_cast<const std::uint8_t*>(body.data()) + length + 4))
                return "Damaged: the checksum of its " + type + " chunk is wrong.\n";
            if (type == "IHDR" && length >= 13) {
                const auto* ihdr = reinterpret_cast<const std::uint8_t*>(body.data()) + 4;
                const std::uint32_t height = big_endian32(ihdr + 4);
                if (height > static_cast<std::uint32_t>(png_max_height))
                    return formatted("The picture is %lld rows tall, more than the 65535 read.\n", height);
                colour_type = ihdr[9];
            }
        }
        if (type == "PLTE")
            palette = true;
        if (type == "IDAT" && colour_type == 3 && !palette)
            return "Damaged: an indexed picture without its palette.\n";
        if (type == "IEND")
            return "Damaged: its picture data does not decode.\n";
        at += 12 + static_cast<off_t>(length);
    }
    return "Damaged: its picture data does not decode.\n";
}

using namespace std::string_view_literals;

struct signature {
    std::string_view bytes;
    const char* kind;
};

// Pictures of other formats, known by their first bytes.
constexpr signature other_formats[] = {
    {"\xff\xd8\xff"sv, "JPEG"},
    {"GIF8"sv, "GIF"},
    {"II*\0"sv, "TIFF"},
    {"MM\0*"sv, "TIFF"},
    {"qoif"sv, "QOI"},
};

std::string not_a_picture_reason(const std::string& head)
{
    if (head.size() >= 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WEBP") == 0)
        return "Not a PCX or PNG file: it holds a WebP picture.\n";
    // A BMP file: "BM", the file size, then two reserved words of zero.
    if (head.size() >= 14 && head.compare(0, 2, "BM") == 0 && head.compare(6, 4, "\0\0\0\0"sv) == 0)
        return "Not a PCX or PNG file: it holds a BMP picture.\n";
    for (const signature& s : other_formats)
        if (head.compare(0, s.bytes.size(), s.bytes) == 0)
            return std::string("Not a PCX or PNG file: it holds a ") + s.kind + " picture.\n";
    return "Not a PCX or PNG file.\n";
}

// True when the bytes begin as a PCX header does: the maker byte 10, a known version, run-length
// coding (only the bytes present are looked at).
bool looks_like_pcx(const std::string& head)
{
    const auto byte = [&head](std::size_t i) { return static_cast<std::uint8_t>(head[i]); };
    if (head.empty() || byte(0) != 10)
        return false;
    if (head.size() > 1 && byte(1) != 0 && byte(1) != 2 && byte(1) != 3 && byte(1) != 4 && byte(1) != 5)
        return false;
    return head.size() <= 2 || byte(2) == 1;
}

std::string regular_file_reason(int descriptor, off_t size, int code)
{
    if (size == 0)
        return "Empty file, not a PCX or PNG file.\n";
    const std::string head = file_bytes(descriptor, 0, pcx_header_size);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
    if (png_signature(bytes, head.size())) {
        if (code == PCX_LINE_TO_LONG && head.size() >= 20)
            return formatted("The picture is %lld pixels wide, more than the 2045 read.\n", big_endian32(bytes + 16));
        if (code == PICTURE_FILE_BROKEN)
            return png_broken_reason(descriptor, size);
        return "";
    }
    if (!looks_like_pcx(head))
        return not_a_picture_reason(head);
    if (head.size() < static_cast<std::size_t>(pcx_header_size))
        return formatted("Truncated: %lld bytes, shorter than the %lld of a PCX header.\n",
                         static_cast<long long>(head.size()), pcx_header_size);
    const pcx_header_record header = pcx_header_from_bytes(bytes);
    if (code == PCX_LINE_TO_LONG)
        return formatted("The picture is %lld pixels wide, more than the 2045 read.\n", pcx_width(header));
    if (code == PCX_UNSUPPORTED_KIND)
        return formatted("A PCX kind not read: %lld bits per pixel in %lld planes.\n", header.bits_per_pixel,
                         header.planes);
    return "";
}

}  // namespace

std::string picture_load_reason(const char* name, int code)
{
    if (code == TOOL_NO_VESA_MODE_ACTIVE)
        return "No graphics mode could be set to draw it on.\n";
    if (code == GENERIC_MEMORY_NOT_AVAILABLE)
        return "Not enough memory to decode it.\n";

    struct stat info {};
    if (stat(name, &info) != 0)
        return system_sentence(errno);
    if (S_ISDIR(info.st_mode))
        return system_sentence(EISDIR);
    std::string reason;
    if (S_ISREG(info.st_mode)) {
        const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return system_sentence(errno);
        reason = regular_file_reason(descriptor, info.st_size, code);
        close(descriptor);
    } else if (access(name, R_OK) != 0) {
        return system_sentence(errno);
    } else if (code == PCX_UNSUPPORTED_KIND) {
        return "From a pipe or device only PCX pictures of 256 colours or of 16 colours in four planes are read.\n";
    }
    if (reason.empty())
        reason = std::string("The reader reports ") + error_name(code) + ".\n";
    return reason;
}

std::string output_open_reason(int error_number)
{
    return system_sentence(error_number != 0 ? error_number : EIO);
}
