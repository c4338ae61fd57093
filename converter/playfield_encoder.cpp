// Playfield encoding: one picture row on the screen into the bytes of PF0, PF1 and PF2.
#include "converter/playfield_encoder.h"

#include "converter/options.h"
#include "tool/screen/screen_driver.h"

namespace {

// One byte of a row: the pixels it takes, in reading order, and the bit each of them sets.
// Display order of the registers: PF0 bits 4 ... 7, PF1 bits 7 ... 0, PF2 bits 0 ... 7; a
// reflected right half shows PF2 bits 7 ... 0, PF1 bits 0 ... 7, PF0 bits 7 ... 4.
struct byte_layout {
    int first_x;
    int pixels;   // 4 for PF0, 8 for PF1 and PF2
    int first_bit;
    int step;     // +1: bits rise from left to right, -1: they fall
};

constexpr byte_layout pf0_normal{0, 4, 4, +1};
constexpr byte_layout pf1_normal{0, 8, 7, -1};
constexpr byte_layout pf2_normal{0, 8, 0, +1};
constexpr byte_layout pf2_reflected{0, 8, 7, -1};
constexpr byte_layout pf1_reflected{0, 8, 0, +1};
constexpr byte_layout pf0_reflected{0, 4, 7, -1};

constexpr byte_layout at(byte_layout layout, int first_x)
{
    layout.first_x = first_x;
    return layout;
}

constexpr byte_layout left_half[3] = {at(pf0_normal, 0), at(pf1_normal, 4), at(pf2_normal, 12)};
constexpr byte_layout mirror_right[3] = {at(pf2_reflected, 20), at(pf1_reflected, 28),
                                         at(pf0_reflected, 36)};
constexpr byte_layout double_right[3] = {at(pf0_normal, 20), at(pf1_normal, 24),
                                         at(pf2_normal, 32)};

}  // namespace

int playfield_stride(int width, int playfield_mode)
{
    return width == 40 && (playfield_mode == PLAYFIELD_MIRROR_MODE ||
                           playfield_mode == PLAYFIELD_DOUBLE_MODE)
               ? 6
               : 3;
}

std::string encode_playfield_row(int y, int width, int playfield_mode, int background,
                                 std::uint8_t* playfield, std::size_t& index)
{
    const int stride = playfield_stride(width, playfield_mode);
    const byte_layout* layouts[6] = {&left_half[0], &left_half[1], &left_half[2]};
    const byte_layout* right = playfield_mode == PLAYFIELD_MIRROR_MODE ? mirror_right : double_right;
    for (int i = 0; i < 3; ++i)
        layouts[3 + i] = &right[i];

    // The pixels are read in increasing x, one get_pixel call each.
    bool on[40] = {};
    const int pixels = stride == 6 ? 40 : 20;
    for (int x = 0; x < pixels; ++x) {
        const int colour = screen_driver.get_pixel(static_cast<std::uint16_t>(x),
                                                   static_cast<std::uint16_t>(y)) & 255;
        on[x] = colour != background;
    }

    // ";" + 8 digits per byte + "\n": at most 50 characters.
    char comment[2 + 8 * 6];
    std::size_t length = 0;
    comment[length++] = ';';
    for (int b = 0; b < stride; ++b) {
        const byte_layout& layout = *layouts[b];
        std::uint8_t value = 0;
        for (int p = 0; p < layout.pixels; ++p) {
            const bool set = on[layout.first_x + p];
            if (set)
                value |= static_cast<std::uint8_t>(1u << (layout.first_bit + layout.step * p));
            comment[length++] = set ? '1' : '0';
        }
        // A PF0 group has four pixels; the comment fills its byte with four zeros.
        for (int p = layout.pixels; p < 8; ++p)
            comment[length++] = '0';
        playfield[index + static_cast<std::size_t>(b)] = value;
    }
    comment[length++] = '\n';
    index += static_cast<std::size_t>(stride);
    return std::string(comment, length);
}
