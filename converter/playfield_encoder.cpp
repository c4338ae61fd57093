// Playfield encoding: one picture row into the bytes of PF0, PF1 and PF2.
#include "converter/playfield_encoder.h"

#include "converter/options.h"
#include "converter/playfield_blocks.h"

int playfield_stride(int width, int playfield_mode)
{
    return width == 40 && (playfield_mode == PLAYFIELD_MIRROR_MODE ||
                           playfield_mode == PLAYFIELD_DOUBLE_MODE)
               ? 6
               : 3;
}

std::string encode_playfield_row(pixel_reader pixels, int y, int width, int playfield_mode,
                                 int background, std::uint8_t* playfield, std::size_t& index)
{
    const playfield_layout layout = playfield_layout_for(playfield_stride(width, playfield_mode),
                                                         playfield_mode);

    // The pixels are read in increasing x, one call each.
    bool on[40] = {};
    for (int x = 0; x < layout.pixels; ++x) {
        const int colour = pixels(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)) & 255;
        on[x] = colour != background;
    }

    // ";" + 8 digits per byte + "\n": at most 50 characters. The table lists the playfield
    // blocks in the byte order of the row, so the comment groups follow that order.
    char comment[2 + 8 * 6];
    std::size_t length = 0;
    comment[length++] = ';';
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        const pixel_group& group = block.pixels;
        std::uint8_t value = 0;
        for (int p = 0; p < group.count; ++p) {
            const bool set = on[group.first_x + p];
            if (set)
                value |= static_cast<std::uint8_t>(1u << (group.first_bit + group.step * p));
            comment[length++] = set ? '1' : '0';
        }
        // A PF0 group has four pixels; the comment fills its byte with four zeros.
        for (int p = group.count; p < 8; ++p)
            comment[length++] = '0';
        playfield[index + static_cast<std::size_t>(block.row_byte)] = value;
    }
    comment[length++] = '\n';
    index += static_cast<std::size_t>(layout.stride);
    return std::string(comment, length);
}
