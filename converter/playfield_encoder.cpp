// Playfield encoding: one picture row into the bytes of PF0, PF1 and PF2.
#include "converter/playfield_encoder.h"

#include <array>
#include <cstring>

#include "converter/byte_digits.h"
#include "converter/options.h"

namespace {

// Each byte value with its bits in reverse order: bit k moves to bit 7 - k.
constexpr std::array<std::uint8_t, 256> reversed_bits = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned value = 0; value < table.size(); ++value)
        for (unsigned bit = 0; bit < 8; ++bit)
            if ((value >> bit) & 1)
                table[value] = static_cast<std::uint8_t>(table[value] | 1u << (7 - bit));
    return table;
}();

// Reads the 20 pixels of a half row from first_x on, one call each in increasing x, and
// appends them below the bits of on: a pixel that is on gives a 1 bit.
template <int first_x>
std::uint64_t read_half_row(std::uint64_t on, pixel_reader pixels, std::uint16_t y, int background)
{
#pragma GCC unroll 20
    for (int x = first_x; x < first_x + 20; ++x) {
        const int colour = pixels(static_cast<std::uint16_t>(x), y) & 255;
        on = on << 1 | (colour != background ? 1u : 0u);
    }
    return on;
}

// The colour table is the one block of a layout without pixels: the others fill the comment.
static_assert(max_row_comment >= 2 + 8 * (max_playfield_blocks - 1));

}  // namespace

int playfield_stride(int width, int playfield_mode)
{
    return width == 40 && (playfield_mode == PLAYFIELD_MIRROR_MODE ||
                           playfield_mode == PLAYFIELD_DOUBLE_MODE)
               ? 6
               : 3;
}

row_comment encode_playfield_row(pixel_reader pixels, int y, const playfield_layout& layout,
                                 int background, std::uint8_t* playfield, std::size_t& index)
{
    // The pixels are read in increasing x, one call each, into a mask with pixel x in bit
    // width - 1 - x: the leftmost pixel stands highest, as in the comment.
    const int width = layout.pixels;
    const auto row = static_cast<std::uint16_t>(y);
    std::uint64_t on = read_half_row<0>(0, pixels, row, background);
    if (width == 40)
        on = read_half_row<20>(on, pixels, row, background);

    // The table lists the playfield blocks in the byte order of the row, which is also the
    // order of their pixels, so the comment groups follow the byte order.
    row_comment comment;
    char* digits = comment.text;
    *digits++ = ';';
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        const pixel_group& group = block.pixels;
        if (group.count == 0)
            continue;  // the colour table has no pixels of its own
        // The group's pixels in reading order, the leftmost in bit 7; a PF0 group of four
        // pixels leaves bits 3 ... 0 at 0, so the comment shows its pixels and four zeros.
        const unsigned right = static_cast<unsigned>(width - group.first_x - group.count);
        const unsigned shown = (static_cast<unsigned>(on >> right) & ((1u << group.count) - 1)) << (8 - group.count);
        std::memcpy(digits, byte_binary_digits[shown].data(), 8);
        digits += 8;
        // Pixel k of the group sets bit first_bit + step x k: with falling bits the reading
        // order already stands in place (shifted down to first_bit), with rising bits it is
        // reversed first.
        const unsigned value = group.step < 0 ? shown >> (7 - group.first_bit)
                                              : static_cast<unsigned>(reversed_bits[shown]) << group.first_bit;
        playfield[index + static_cast<std::size_t>(block.row_byte)] = static_cast<std::uint8_t>(value);
    }
    *digits++ = '\n';
    comment.length = static_cast<std::size_t>(digits - comment.text);
    index += static_cast<std::size_t>(layout.stride);
    return comment;
}
