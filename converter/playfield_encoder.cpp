// Playfield encoding: one picture row into the bytes of PF0, PF1 and PF2.
#include "converter/playfield_encoder.h"

#include <algorithm>
#include <cstring>

#include "converter/options.h"

namespace {

// The colour and background tables are the blocks of a layout without pixels: the others fill
// the comment.
static_assert(max_row_comment >= 2 + 8 * (max_playfield_blocks - 2));

}  // namespace

picture_row read_picture_row(pixel_reader pixels, int y, int count)
{
    picture_row row;
    row.count = std::clamp(count, 0, max_row_pixels);
    const auto line = static_cast<std::uint16_t>(y);
    for (int x = 0; x < row.count; ++x)
        row.pixels[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(pixels(static_cast<std::uint16_t>(x), line) & 255);
    return row;
}

int playfield_stride(int width, int playfield_mode)
{
    return width == 40 && (playfield_mode == PLAYFIELD_MIRROR_MODE ||
                           playfield_mode == PLAYFIELD_DOUBLE_MODE)
               ? 6
               : 3;
}

row_comment encode_playfield_row(const picture_row& row, const playfield_layout& layout, int background,
                                 std::uint8_t* playfield, std::size_t& index)
{
    // The table lists the playfield blocks in the byte order of the row, which is also the
    // order of their pixels, so the comment groups follow the byte order.
    row_comment comment;
    char* digits = comment.text;
    *digits++ = ';';
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        const pixel_group& group = block.pixels;
        if (group.count == 0)
            continue;  // the colour tables have no pixels of their own
        // Pixel k of the group sets bit first_bit + step x k; the comment shows the group's
        // pixels in reading order, a PF0 group of four pixels followed by four zeros.
        unsigned value = 0;
        std::memset(digits, '0', 8);
        for (int k = 0; k < group.count; ++k) {
            const int x = group.first_x + k;
            if (x < row.count && row.pixels[static_cast<std::size_t>(x)] != background) {
                value |= 1u << (group.first_bit + group.step * k);
                digits[k] = '1';
            }
        }
        digits += 8;
        playfield[index + static_cast<std::size_t>(block.row_byte)] = static_cast<std::uint8_t>(value);
    }
    *digits++ = '\n';
    comment.length = static_cast<std::size_t>(digits - comment.text);
    index += static_cast<std::size_t>(layout.stride);
    return comment;
}

row_comment encode_playfield_row(pixel_reader pixels, int y, const playfield_layout& layout,
                                 int background, std::uint8_t* playfield, std::size_t& index)
{
    return encode_playfield_row(read_picture_row(pixels, y, layout.pixels), layout, background, playfield, index);
}
