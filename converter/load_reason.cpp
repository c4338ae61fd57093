// Reasons for a refused picture or output file, one line each, for the console.
#include "converter/load_reason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tool/core/error_codes.h"

namespace {

using namespace std::string_view_literals;

struct signature {
    // The sv literals carry their length, so zero bytes inside a signature count: "II*\0"sv is
    // four bytes long.
    std::string_view bytes;
    const char* kind;
};

// Pictures of formats tarnov does not read, known by their first bytes.
constexpr signature other_formats[] = {
    {"II*\0"sv, "TIFF"},
    {"MM\0*"sv, "TIFF"},
    {"qoif"sv, "QOI"},
    {"\0\0\0\x0cjP  "sv, "JPEG 2000"},
    {"<svg"sv, "SVG"},
    {"<?xml"sv, "SVG or other XML"},
};

// True when the bytes begin as a PCX header does: the maker byte 10, a known version, run-length
// coding (only the bytes present are looked at).
bool looks_like_pcx(std::string_view head)
{
    // Plain char may be signed, so bytes are compared as unsigned values.
    const auto byte = [&head](std::size_t i) { return static_cast<std::uint8_t>(head[i]); };
    if (head.empty() || byte(0) != 10)
        return false;
    if (head.size() > 1 && byte(1) != 0 && byte(1) != 2 && byte(1) != 3 && byte(1) != 4 && byte(1) != 5)
        return false;
    // Missing bytes count as matching: a head of just 10, 5 passes, while 10, 5, 0 fails on its
    // third byte.
    return head.size() <= 2 || byte(2) == 1;
}

// The format must take its values as %lld, a before b; with a single %lld, b goes unused. Text
// beyond 159 characters is cut off.
std::string formatted(const char* format, long long a, long long b = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

std::string system_sentence(int error_number)
{
    return std::string(std::strerror(error_number)) + ".\n";
}

// The order of the tests matters: the empty file goes first, then a PCX head gives an empty
// string, meaning no reason from here, and only then are the other signatures tried.
std::string not_a_picture_reason(const std::uint8_t* head, std::size_t count)
{
    const std::string_view bytes(reinterpret_cast<const char*>(head), count);
    if (count == 0)
        return "Empty file, not a picture.\n";
    if (looks_like_pcx(bytes))
        return "";
    // substr shortens to the bytes present, so a head shorter than a signature compares unequal
    // instead of being read past its end.
    for (const signature& s : other_formats)
        if (bytes.substr(0, s.bytes.size()) == s.bytes)
            return std::string("A picture format not read: it holds a ") + s.kind + " picture.\n";
    return "Not a picture file: tarnov reads PCX, PNG, JPEG, GIF, WebP and BMP.\n";
}

std::string pcx_short_reason(std::size_t count)
{
    return formatted("Truncated: %lld bytes, shorter than the %lld of a PCX header.\n",
                     static_cast<long long>(count), pcx_header_size);
}

// The header is used only for the width and the bits and planes, and regular only matters for an
// unsupported kind. Codes without a case of their own are reported by their error_name.
std::string reader_reason(int code, const pcx_header_record& header, bool regular)
{
    switch (code) {
    case TOOL_NO_VESA_MODE_ACTIVE:
        return "No graphics mode could be set to draw it on.\n";
    case GENERIC_MEMORY_NOT_AVAILABLE:
        return "Not enough memory to decode it.\n";
    case PCX_LINE_TO_LONG:
        return formatted("The picture is %lld pixels wide, more than the %lld read.\n", pcx_width(header),
                         pcx_max_width);
    case PCX_UNSUPPORTED_KIND:
        if (!regular)
            return "From a pipe or device only PCX pictures of 256 colours or of 16 colours in four planes are read.\n";
        return formatted("A PCX kind not read: %lld bits per pixel in %lld planes.\n", header.bits_per_pixel,
                         header.planes);
    default:
        return std::string("The reader reports ") + error_name(code) + ".\n";
    }
}

// An error number of 0 means no cause was recorded, and strerror would then describe no error at
// all, so EIO stands in to give a general input/output message.
std::string output_open_reason(int error_number)
{
    return system_sentence(error_number != 0 ? error_number : EIO);
}
