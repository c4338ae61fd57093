// libpng behind plain functions: every call into libpng is made in png_codec.cpp, whose frames
// hold no object with a destructor, since libpng reports errors by longjmp. The PNG reader and
// writer above it keep their C++ state in their own frames and get result codes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Results of the codec's routines.
enum png_codec_result : int {
    png_codec_ok = 0,
    png_codec_broken = 1,     // libpng refused the file or the picture, or the stream failed
    png_codec_no_memory = 2,  // the read or write structures could not be made
};

// What a PNG file says of its picture, up to its first image data chunk; palette and
// transparent colour as the file holds them (8-bit components, samples at the file's depth).
struct png_codec_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int color_type = 0;
    bool interlaced = false;
    std::size_t row_bytes = 0;  // bytes of one row of the whole picture, as libpng delivers it
    int palette_entries = 0;    // 0 without PLTE chunk
    std::uint8_t palette[768] = {};
    bool transparent_color = false;  // truecolour with a tRNS chunk
    std::uint16_t transparent[3] = {};
};

// Colour types of the PNG header.
inline constexpr int png_codec_grey = 0;
inline constexpr int png_codec_truecolour = 2;
inline constexpr int png_codec_indexed = 3;
inline constexpr int png_codec_grey_alpha = 4;
inline constexpr int png_codec_truecolour_alpha = 6;

struct png_codec_reader;  // libpng's read structures for one file

// Limits of a reader: the largest picture, and what libpng may hold of the chunks beside the
// picture (one chunk's data, and all it allocates at once).
struct png_codec_limits {
    std::uint32_t max_width = 0;
    std::uint32_t max_height = 0;
    std::size_t chunk_size = 0;
    std::size_t memory = 0;
};

// A reader of the open stream at its start; null when its structures cannot be made.
png_codec_reader* png_codec_read_open(std::FILE* file, const png_codec_limits& limits);

// Reads the signature and the chunks up to the image data. Returns png_codec_ok or
// png_codec_broken.
[[nodiscard]] int png_codec_read_header(png_codec_reader* reader, png_codec_header& header);

// Reads the next row into row (header.row_bytes bytes): samples as stored, depths below 8 packed
// most significant bits first, 16-bit samples big-endian. An interlaced picture gives the rows
// of each pass that has pixels in turn, as wide as the pass. Returns png_codec_ok or
// png_codec_broken.
[[nodiscard]] int png_codec_read_row(png_codec_reader* reader, std::uint8_t* row);

// Reads the rest of the file through its end chunk, checking every checksum on the way. Returns
// png_codec_ok or png_codec_broken (a missing end chunk among the reasons).
[[nodiscard]] int png_codec_read_end(png_codec_reader* reader);

// Frees the reader (null is allowed); the stream stays open.
void png_codec_read_close(png_codec_reader* reader);

// Writes an 8-bit indexed picture of h rows of w indices with a palette of 256 triples to the
// open stream. Returns png_codec_ok, png_codec_broken or png_codec_no_memory.
[[nodiscard]] int png_codec_write_indexed(std::FILE* file, std::uint32_t w, std::uint32_t h,
                                          const std::uint8_t* pixels, const std::uint8_t* palette);
