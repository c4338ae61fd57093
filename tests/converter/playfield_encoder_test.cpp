// Playfield encoding of single rows, read through a stand-in pixel reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "converter/options.h"
#include "converter/playfield_encoder.h"

namespace {

// The stand-in screen: 40 x 4 pixels; every get_pixel call is recorded.
struct fake_screen {
    int pixels[4][40] = {};
    std::vector<std::pair<int, int>> calls;
};
fake_screen fake;

int fake_get_pixel(std::uint16_t x, std::uint16_t y)
{
    fake.calls.emplace_back(x, y);
    return fake.pixels[y][x];
}

class playfield_encoder : public testing::Test {
protected:
    void SetUp() override { fake = fake_screen{}; }

    // Encodes row y with the given pixels on (colour 1 on background 0).
    std::string encode(int width, int mode, std::set<int> on, int y = 1, int background = 0)
    {
        for (int x : on)
            fake.pixels[y][x] = 1;
        bytes.assign(8, 0xEE);
        index = 1;
        const playfield_layout layout = playfield_layout_for(playfield_stride(width, mode), mode);
        return std::string(encode_playfield_row(fake_get_pixel, y, layout, background, bytes.data(), index).view());
    }

    std::vector<std::uint8_t> bytes;
    std::size_t index = 0;
};

std::string zeros(int n)
{
    return std::string(static_cast<std::size_t>(n), '0');
}

TEST_F(playfield_encoder, background_row_gives_zero_bytes_and_a_zero_comment)
{
    EXPECT_EQ(encode(20, 3, {}), ";" + zeros(24) + "\n");
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEE, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));

    EXPECT_EQ(encode(40, 2, {}), ";" + zeros(48) + "\n");
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEE, 0, 0, 0, 0, 0, 0, 0xEE}));
}

TEST_F(playfield_encoder, twenty_pixel_row_with_first_and_last_pixel)
{
    for (int mode : {1, 2, 3}) {
        fake = fake_screen{};
        EXPECT_EQ(encode(20, mode, {0, 19}), ";1" + zeros(22) + "1\n") << mode;
        EXPECT_EQ(bytes[1], 0x10);
        EXPECT_EQ(bytes[2], 0x00);
        EXPECT_EQ(bytes[3], 0x80);
        EXPECT_EQ(bytes[4], 0xEE) << "a 20-pixel row has a stride of 3 in every mode";
        EXPECT_EQ(fake.calls.size(), 20u);
    }
}

TEST_F(playfield_encoder, pixels_are_read_left_to_right_on_their_row)
{
    encode(40, 3, {}, 2);
    ASSERT_EQ(fake.calls.size(), 40u);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(fake.calls[static_cast<std::size_t>(x)], std::make_pair(x, 2));
}

TEST_F(playfield_encoder, mode_1_reads_only_the_left_half_of_a_40_pixel_row)
{
    std::set<int> right;
    for (int x = 20; x < 40; ++x)
        right.insert(x);
    EXPECT_EQ(encode(40, 1, right), ";" + zeros(24) + "\n");
    EXPECT_EQ(fake.calls.size(), 20u);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(bytes[4], 0xEE);
}

// The byte and bit each single pixel sets, as the registers display them.
struct bit_place {
    int byte;
    int value;
};

std::vector<bit_place> places(int mode)
{
    std::vector<bit_place> p;
    for (int x = 0; x < 4; ++x) p.push_back({0, 0x10 << x});          // PF0 bits 4..7
    for (int x = 0; x < 8; ++x) p.push_back({1, 0x80 >> x});          // PF1 bits 7..0
    for (int x = 0; x < 8; ++x) p.push_back({2, 0x01 << x});          // PF2 bits 0..7
    if (mode == 2) {
        for (int x = 0; x < 8; ++x) p.push_back({3, 0x80 >> x});      // PF2 bits 7..0
        for (int x = 0; x < 8; ++x) p.push_back({4, 0x01 << x});      // PF1 bits 0..7
        for (int x = 0; x < 4; ++x) p.push_back({5, 0x80 >> x});      // PF0 bits 7..4
    } else {
        for (int x = 0; x < 4; ++x) p.push_back({3, 0x10 << x});
        for (int x = 0; x < 8; ++x) p.push_back({4, 0x80 >> x});
        for (int x = 0; x < 8; ++x) p.push_back({5, 0x01 << x});
    }
    return p;
}

TEST_F(playfield_encoder, each_pixel_sets_exactly_its_register_bit)
{
    for (int mode : {2, 3}) {
        const std::vector<bit_place> p = places(mode);
        ASSERT_EQ(p.size(), 40u);
        for (int x = 0; x < 40; ++x) {
            fake = fake_screen{};
            encode(40, mode, {x});
            for (int b = 0; b < 6; ++b) {
                const int expected = b == p[static_cast<std::size_t>(x)].byte
                                         ? p[static_cast<std::size_t>(x)].value
                                         : 0;
                EXPECT_EQ(bytes[static_cast<std::size_t>(1 + b)], expected)
                    << "mode " << mode << " x " << x << " byte " << b;
            }
        }
    }
}

TEST_F(playfield_encoder, right_half_edges_and_comment_groups)
{
    EXPECT_EQ(encode(40, 2, {20}), ";" + zeros(24) + "1" + zeros(23) + "\n");
    EXPECT_EQ(bytes[4], 0x80);
    fake = fake_screen{};
    EXPECT_EQ(encode(40, 3, {20}), ";" + zeros(24) + "1" + zeros(23) + "\n");
    EXPECT_EQ(bytes[4], 0x10);

    fake = fake_screen{};
    encode(40, 2, {39});
    EXPECT_EQ(bytes[6], 0x10);
    fake = fake_screen{};
    encode(40, 3, {39});
    EXPECT_EQ(bytes[6], 0x80);

    // The last group is PF0 right (x 36 ... 39) in mode 2 and PF2 right (x 32 ... 39) in mode 3.
    fake = fake_screen{};
    const std::string mirror = encode(40, 2, {36});
    EXPECT_EQ(mirror.substr(mirror.size() - 9), "10000000\n");
    fake = fake_screen{};
    const std::string twice = encode(40, 3, {36});
    EXPECT_EQ(twice.substr(twice.size() - 9), "00001000\n");
}

TEST_F(playfield_encoder, comment_shows_pf0_pixels_followed_by_four_zeros)
{
    // x 0 and x 4 on: groups 1000 0000 | 10000000 | 00000000.
    EXPECT_EQ(encode(20, 3, {0, 4}), ";100000001000000000000000\n");
    EXPECT_EQ(bytes[1], 0x10);
    EXPECT_EQ(bytes[2], 0x80);
    // Every pixel on: the four PF0 zeros stay.
    fake = fake_screen{};
    std::set<int> all;
    for (int x = 0; x < 40; ++x)
        all.insert(x);
    EXPECT_EQ(encode(40, 2, all), ";11110000" + std::string(32, '1') + "11110000\n");
    EXPECT_EQ(bytes[1], 0xF0);
    EXPECT_EQ(bytes[6], 0xF0);
}

TEST_F(playfield_encoder, background_compares_the_low_byte_of_the_colour)
{
    // Background 5: colour 0 is on, colour 5 and colour 261 (low byte 5) are off.
    fake.pixels[0][0] = 0;
    fake.pixels[0][1] = 5;
    fake.pixels[0][2] = 261;
    for (int x = 3; x < 20; ++x)
        fake.pixels[0][x] = 5;
    encode(20, 3, {}, 0, 5);
    EXPECT_EQ(bytes[1], 0x10);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);

    // Background 256 matches no colour index: every pixel is on.
    fake = fake_screen{};
    EXPECT_EQ(encode(20, 3, {}, 0, 256), ";11110000" + std::string(16, '1') + "\n");
}

TEST_F(playfield_encoder, colour_table_block_of_the_layout_is_passed_over)
{
    // The writer's layout puts the colour table first; it has no pixels and no byte in the
    // row, so it adds no comment group and leaves the byte before the row alone.
    for (int x : {0, 5, 20, 39})
        fake.pixels[1][x] = 1;
    const playfield_layout layout = playfield_layout_for(6, 2, true);
    bytes.assign(8, 0xEE);
    index = 1;
    const row_comment comment = encode_playfield_row(fake_get_pixel, 1, layout, 0, bytes.data(), index);
    EXPECT_EQ(std::string(comment.view()), ";10000000" "01000000" + zeros(8) + "10000000" + zeros(8) + "00010000\n");
    EXPECT_EQ(comment.length, max_row_comment);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEE, 0x10, 0x40, 0, 0x80, 0, 0x10, 0xEE}));
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(fake.calls.size(), 40u);
}

TEST(playfield_stride, six_only_for_40_pixels_in_mode_2_or_3)
{
    EXPECT_EQ(playfield_stride(20, 1), 3);
    EXPECT_EQ(playfield_stride(20, 2), 3);
    EXPECT_EQ(playfield_stride(20, 3), 3);
    EXPECT_EQ(playfield_stride(40, 1), 3);
    EXPECT_EQ(playfield_stride(40, 2), 6);
    EXPECT_EQ(playfield_stride(40, 3), 6);
}

}  // namespace
