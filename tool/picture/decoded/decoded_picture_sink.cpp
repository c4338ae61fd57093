// A decoder's rows kept whole in a decoded_picture.
#include "tool/picture/decoded/decoded_picture_sink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "tool/core/error_codes.h"
#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/pcx/pcx_reader.h"

namespace {

// Where stored pixel (x, y) of a width x height picture lies once turned by orientation, as an
// index into the turned picture's pixels.
std::size_t turned_index(int x, int y, int width, int height, picture_orientation orientation)
{
    const picture_size shown = oriented_size(width, height, orientation);
    int sx = x;
    int sy = y;
    // A 3 x 2 picture turned right is shown 2 wide and 3 high: stored (0, 0) goes to column 1 of
    // row 0, index 1, and stored (2, 1) to column 0 of row 2, index 4.
    switch (orientation) {
    case picture_orientation::upright: break;
    case picture_orientation::mirrored: sx = width - 1 - x; break;
    case picture_orientation::upside_down: sx = width - 1 - x; sy = height - 1 - y; break;
    case picture_orientation::flipped: sy = height - 1 - y; break;
    case picture_orientation::transposed: sx = y; sy = x; break;
    case picture_orientation::turned_right: sx = height - 1 - y; sy = x; break;
    case picture_orientation::transversed: sx = height - 1 - y; sy = width - 1 - x; break;
    case picture_orientation::turned_left: sx = y; sy = width - 1 - x; break;
    }
    return static_cast<std::size_t>(sy) * static_cast<std::size_t>(shown.width) + static_cast<std::size_t>(sx);
}

// The target must already hold width x height pixels, because each one is written by index;
// turning only moves pixels, so none is left over or written twice.
template <typename pixel>
void turn(const std::vector<pixel>& stored, int width, int height, picture_orientation orientation,
          std::vector<pixel>& turned)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            turned[turned_index(x, y, width, height, orientation)] =
                stored[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

}  // namespace




namespace {

// Used for the stored width and again for the width after turning, so both refusals carry the same
// code.
decode_status too_wide(int width)
{
    char text[120];
    std::snprintf(text, sizeof text, "The picture is %d pixels wide, more than the %d read.", width, decoded_max_width);
    return {PCX_LINE_TO_LONG, text};
}

}  // namespace

decode_status decoded_picture_sink::takes_size(int width, int height) const
{
    if (width > decoded_max_width)
        return too_wide(width);
    return picture_within_budget(width, height);
}

decode_status decoded_picture_sink::start(const picture_header& header)
{
    header_ = header;
    by_colours_ = false;
    // One palette entry below alpha 255 is enough to have the whole picture kept as colours. The
    // numbering in finish then merges all fully transparent entries into one.
    if (header.indexed && transparent_by_colours_)
        for (int i = 0; i < std::clamp(header.palette_entries, 0, 256); ++i)
            by_colours_ = by_colours_ || header.palette[i].a < 255;
    if (by_colours_) {
        // From here on header_.indexed says how the picture is kept, not how its rows arrive;
        // header.indexed still tells the latter.
        header_.indexed = false;
        try {
            row_.resize(static_cast<std::size_t>(std::max(header.width, 0)));
        } catch (const std::bad_alloc&) {
            return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to decode it."};
        }
    }
    const picture_size shown = oriented_size(header.width, header.height, header.orientation);
    // A quarter turn makes the stored height the shown width, which takes_size did not compare
    // with the limit: 1000 x 3000 turned right would be 3000 wide and is refused here.
    if (shown.width > decoded_max_width)
        return too_wide(shown.width);
    if (const int started = decoded_picture_start(picture_, shown.width, shown.height, !header_.indexed);
        started != NO_ERROR)
        return {started, "Not enough memory to decode it."};
    // All 256 entries are copied, whatever palette_entries says, so any 8-bit index has a colour.
    // The 8-bit components go into palette first and are then scaled in place, while exact_palette
    // keeps them unscaled.
    if (header_.indexed) {
        for (int i = 0; i < 256; ++i) {
            picture_.exact_palette[i] = header.palette[i];
            picture_.palette[3 * i] = header.palette[i].r;
            picture_.palette[3 * i + 1] = header.palette[i].g;
            picture_.palette[3 * i + 2] = header.palette[i].b;
        }
        pcx_scale_palette(picture_.palette, decoded_palette_bytes);
    }
    // A picture too tall to be held ends here with success and no rows; the put methods then drop
    // its rows and finish has nothing to do.
    if (picture_.rows == 0 || header.orientation == picture_orientation::upright)
        return {};
    try {
        // Rows are collected in their stored layout and turned in finish, so they may arrive in
        // any order. The count uses the stored size, which has as many pixels as the shown one.
        const std::size_t count = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
        if (header_.indexed)
            stored_indices_.assign(count, 0);
        else
            stored_colours_.assign(count, rgba_pixel{});
    } catch (const std::bad_alloc&) {
        decoded_picture_result(GENERIC_MEMORY_NOT_AVAILABLE, picture_);
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to decode it."};
    }
    return {};
}

void decoded_picture_sink::put_indices(int y, const std::uint8_t* indices)
{
    // The row is translated through the palette into row_, which start sized to the stored width,
    // and takes the path of colour rows. This must come before the check below, which drops index
    // rows when the picture is kept as colours.
    if (by_colours_ && y >= 0 && y < header_.height) {
        for (std::size_t x = 0; x < row_.size(); ++x)
            row_[x] = header_.palette[indices[x]];
        put_colours(y, row_.data());
        return;
    }
    if (y < 0 || y >= header_.height || picture_.rows == 0 || !header_.indexed)
        return;
    const auto width = static_cast<std::size_t>(header_.width);
    std::uint8_t* to = header_.orientation == picture_orientation::upright ? picture_.pixels.data()
                                                                           : stored_indices_.data();
    std::memcpy(to + static_cast<std::size_t>(y) * width, indices, width);
}

void decoded_picture_sink::put_colours(int y, const rgba_pixel* colours)
{
    // Rows outside the picture are ignored, as are colour rows for a picture kept as indices,
    // whose colour buffers are empty.
    if (y < 0 || y >= header_.height || picture_.rows == 0 || header_.indexed)
        return;
    const auto width = static_cast<std::size_t>(header_.width);
    rgba_pixel* to = header_.orientation == picture_orientation::upright ? picture_.rgba.data()
                                                                         : stored_colours_.data();
    std::copy(colours, colours + width, to + static_cast<std::size_t>(y) * width);
}

decode_status decoded_picture_sink::finish()
{
    if (picture_.rows == 0)
        return {};
    // The stored buffers are emptied after turning while the orientation stays set, so finish may
    // run only once for each start.
    if (header_.orientation != picture_orientation::upright) {
        if (header_.indexed)
            turn(stored_indices_, header_.width, header_.height, header_.orientation, picture_.pixels);
        else
            turn(stored_colours_, header_.width, header_.height, header_.orientation, picture_.rgba);
        stored_indices_ = {};
        stored_colours_ = {};
    }
    if (header_.indexed)
        return {};
    color_numbering numbering;
    for (std::size_t i = 0; i < picture_.rgba.size(); ++i) {
        const rgba_pixel c = picture_.rgba[i];
        // Alpha is part of the key: the same red, green and blue with alpha 255 and 128 count as
        // two colours, but with alpha 0 every pixel has key 0.
        const int number = color_number(numbering, color_key(c.r, c.g, c.b, c.a));
        // The 257th colour ends the numbering without an error. Pixels numbered so far go back to
        // 0, as their provisional numbers have no palette behind them; rgba stays complete.
        if (number < 0) {
            picture_.too_many_colours = true;
            std::fill(picture_.pixels.begin(), picture_.pixels.end(), std::uint8_t{0});
            return {};
        }
        picture_.pixels[i] = static_cast<std::uint8_t>(number);
    }
    // This replaces the provisional numbers in pixels by the final ones, so it must run before
    // exact_palette is filled, which is indexed by those numbers.
    color_numbering_finish(numbering, picture_);
    decoded_picture_number_colours_exactly(picture_);
    return {};
}
