// libpng behind plain functions: every call into libpng is made in png_codec.cpp, whose frames
// hold no object with a destructor, since libpng reports errors by longjmp. The PNG reader and
// writer above it keep their C++ state in their own frames and get result codes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tool/picture/decoded/rgba_pixel.h"

// Results of the codec's routines.
enum png_codec_result : int {
    png_codec_ok = 0,
    png_codec_broken = 1,     // libpng refused the file or the picture, or the stream failed
    png_codec_no_memory = 2,  // the read or write structures could not be made
};

// What a PNG file says of its picture, up to its first image data chunk, and the rows the
// reader delivers: one palette index a byte for an indexed picture, else 8-bit RGBA.
struct png_codec_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int color_type = 0;
    bool interlaced = false;
    bool indexed = false;
    std::size_t row_bytes = 0;  // bytes of one delivered row: width, or 4 x width
    int palette_entries = 0;    // 0 without PLTE chunk
    // The PLTE colours, alpha from tRNS (255 for the entries it leaves out); the rest black.
    rgba_pixel palette[256] = {};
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

// Why the last routine of a reader returned png_codec_broken, as libpng and the stream tell it.
struct png_codec_failure {
    char message[200] = {};    // libpng's error text, e.g. "IDAT: CRC error"
    char warning[200] = {};    // the last warning before it (the detail of "Invalid IHDR data")
    char chunk[5] = {};        // the chunk being read then, four letters (empty before the first)
    bool at_chunk_head = false;  // reading a chunk's length and type (the chunk named is the one before)
    bool file_ended = false;     // the file ended where libpng wanted more
    bool read_failed = false;    // the stream reported a read error
    bool no_memory = false;      // the system refused memory (not the reader's own limit)
    bool chunk_too_large = false;  // a compressed text or profile inflates beyond the chunk limit
    std::uint32_t width = 0;   // the header's size as read, when the header chunk was reached
    std::uint32_t height = 0;
};

// A reader of the open stream from its current place (the signature); null when its structures
// cannot be made.
png_codec_reader* png_codec_read_open(std::FILE* file, const png_codec_limits& limits);

// Reads the signature and the chunks up to the image data and sets libpng's transforms to the
// rows described in png_codec_header. Returns png_codec_ok or png_codec_broken.
[[nodiscard]] int png_codec_read_header(png_codec_reader* reader, png_codec_header& header);

// Reads the next row of a plain picture into row (header.row_bytes bytes). Returns png_codec_ok
// or png_codec_broken.
[[nodiscard]] int png_codec_read_row(png_codec_reader* reader, std::uint8_t* row);

// Reads every pass of an interlaced picture; rows[y] is row y (header.row_bytes bytes each).
// Returns png_codec_ok or png_codec_broken.
[[nodiscard]] int png_codec_read_image(png_codec_reader* reader, std::uint8_t** rows);

// Reads the rest of the file through its end chunk, checking every checksum on the way. Returns
// png_codec_ok or png_codec_broken (a missing end chunk among the reasons).
[[nodiscard]] int png_codec_read_end(png_codec_reader* reader);

// What made the reader's last routine fail.
const png_codec_failure& png_codec_read_failure(const png_codec_reader* reader);

// Frees the reader (null is allowed); the stream stays open.
void png_codec_read_close(png_codec_reader* reader);

// Writes an 8-bit indexed picture of h rows of w indices with a palette of 256 triples to the
// open stream. Returns png_codec_ok, png_codec_broken or png_codec_no_memory.
[[nodiscard]] int png_codec_write_indexed(std::FILE* file, std::uint32_t w, std::uint32_t h,
                                          const std::uint8_t* pixels, const std::uint8_t* palette);
