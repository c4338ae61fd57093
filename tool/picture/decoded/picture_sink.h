// What a decoder hands on, and to whom: the picture's header, then its rows, to a sink that
// keeps the whole picture (decoded_picture_sink) or reduces it on the way (the artwork stage's
// streamed fit). Every decoder (PNG, JPEG, GIF, WebP, BMP) reads through this one interface and
// says why where it refuses a file.
#pragma once

#include <cstdint>
#include <string>

#include "tool/picture/decoded/rgba_pixel.h"

// The most a picture may hold when it is fitted (-w), against files that claim a huge size
// from a few bytes: 30000 pixels a side and 400 megapixels in all. A picture kept whole (no
// fit) is bounded by the screen instead (decoded_picture.h).
inline constexpr int picture_side_most = 30000;
inline constexpr std::uint64_t picture_pixels_most = 400'000'000;

// EXIF orientations (TIFF tag 274): how the stored rows are turned to be seen upright.
enum class picture_orientation : int {
    upright = 1,            // as stored
    mirrored = 2,           // flipped left to right
    upside_down = 3,        // turned 180 degrees
    flipped = 4,            // flipped top to bottom
    transposed = 5,         // mirrored along the top-left to bottom-right diagonal
    turned_right = 6,       // turned 90 degrees clockwise
    transversed = 7,        // mirrored along the other diagonal
    turned_left = 8,        // turned 90 degrees counter-clockwise
};

// What a decoder knows of a picture before its rows.
struct picture_header {
    const char* format = "";   // "PNG", "JPEG", "GIF", "WebP", "BMP", "PCX"
    int width = 0;             // pixels in each row the decoder delivers
    int height = 0;            // rows the decoder delivers
    int file_width = 0;        // the size the file states (larger when decoded scaled down)
    int file_height = 0;
    bool indexed = false;      // rows of palette indices; otherwise rows of colours
    int palette_entries = 0;   // indexed: the entries the file gives (1 ... 256)
    // Indexed: the file's exact 8-bit colours; alpha 0 where the file makes an entry
    // transparent (PNG tRNS, a GIF's transparent index), else 255. Unused entries are black.
    rgba_pixel palette[256] = {};
    picture_orientation orientation = picture_orientation::upright;  // to apply to the rows
};

// Sizes as the sink sees them: after orientation, the width and height may swap.
struct picture_size {
    int width = 0;
    int height = 0;
};

// The size a picture of header.width x header.height shows after turning it by orientation.
picture_size oriented_size(int width, int height, picture_orientation orientation);

// How a decoder ended: 0, or a code of the error-code list with one sentence for the user
// (without line end), said where the decoder refused the file.
struct decode_status {
    int code = 0;
    std::string reason;
    bool ok() const { return code == 0; }
};

// Receives one picture. A decoder calls smallest_wanted (optionally, when it can scale while
// decoding), then start, then put_indices or put_colours for every row, each once, from the
// top down or from the bottom up (a fitting sink refuses other orders; an interlaced picture
// is read whole first), then finish. A decoder stops at the first refusal and returns it.
class picture_sink {
public:
    virtual ~picture_sink() = default;
    // The smallest stored size (before orientation) a decoder that scales while decoding may
    // deliver for a file that stores width x height pixels to be turned by orientation; rows
    // smaller than that lose what the sink needs. The default: the file's own size.
    virtual picture_size smallest_wanted(int width, int height, picture_orientation orientation) const
    {
        (void)orientation;
        return {width, height};
    }
    // Whether a picture stored width x height pixels can be taken, asked before a decoder
    // allocates for it: code 0, or the refusal to return. The default: picture_within_budget.
    virtual decode_status takes_size(int width, int height) const;
    // Takes the header. Returns code 0, or a refusal (too large, no memory): the decoder stops.
    virtual decode_status start(const picture_header& header) = 0;
    // False after start when the sink keeps only the size (a picture too tall to hold): the
    // decoder then returns without reading rows.
    virtual bool wants_rows() const { return true; }
    // Row y (0 ... height - 1) as stored: header.width palette indices or colours.
    virtual void put_indices(int y, const std::uint8_t* indices) = 0;
    virtual void put_colours(int y, const rgba_pixel* colours) = 0;
    // Every row given. Returns code 0, or a refusal.
    virtual decode_status finish() = 0;
};

// The budget check of a fitted picture (also what a decoder asks a sink through takes_size): code 0, or PICTURE_FILE_BROKEN with the sentence
// "The picture is W x H pixels, more than the 30000 x 30000 and 400 megapixels read."
decode_status picture_within_budget(int width, int height);
