// The PCX kinds beside the row reader's two: pictures of other encoders decode to the indices
// and palettes other decoders give; header cases, truncated data and runs at the row end.
#include <string>

#include "tests/tool/picture/pcx/pcx_test_files.h"
#include "tests/tool/picture/decoded/decoded_fixture.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/pcx/pcx_other_kinds.h"

namespace {

// Bytes as run-length data: every value of 0xC0 or more as a run of one.
byte_vector encoded(const byte_vector& values)
{
    byte_vector bytes;
    for (const std::uint8_t value : values) {
        if (value >= 0xC0)
            bytes.push_back(0xC1);
        bytes.push_back(value);
    }
    return bytes;
}

struct kind_case {
    const char* name;
    int width;
    int height;
};

void PrintTo(const kind_case& c, std::ostream* out)
{
    *out << c.name;
}

class pcx_kind_decode : public pcx_test, public ::testing::WithParamInterface<kind_case> {};

TEST_P(pcx_kind_decode, indices_and_palette_match_other_decoders)
{
    const kind_case& c = GetParam();
    decoded_picture picture;
    ASSERT_EQ(pcx_decode_other_kinds(fixture_path(std::string(c.name) + ".pcx").c_str(), picture), NO_ERROR);
    expect_decoded_as(picture, fixture_path(c.name), c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    encoders, pcx_kind_decode,
    ::testing::Values(
        // One plane of 1, 2 and 4 bits; 1 bit in 2 and 3 planes.
        kind_case{"netpbm_mono", 24, 6}, kind_case{"netpbm_two_colours", 26, 5},
        kind_case{"pillow_mono", 27, 4}, kind_case{"art_netpbm_mono", 20, 6},
        kind_case{"netpbm_packed2", 23, 6}, kind_case{"netpbm_packed4", 45, 7},
        kind_case{"scene_netpbm_packed4", 40, 12}, kind_case{"netpbm_planes2", 23, 6},
        kind_case{"netpbm_planes3", 29, 5},
        // Three and four planes of 8 bits, colours numbered.
        kind_case{"netpbm_24bit", 45, 7}, kind_case{"magick_24bit", 33, 7},
        kind_case{"pillow_24bit", 33, 7}, kind_case{"scene_magick_24bit", 40, 12},
        kind_case{"magick_32bit", 33, 7}, kind_case{"alpha_magick_32bit", 40, 6}));

class pcx_other_kinds : public pcx_test {
protected:
    int decode(const byte_vector& bytes)
    {
        return pcx_decode_other_kinds(write_file("in.pcx", bytes).c_str(), picture);
    }

    decoded_picture picture;
};

TEST_F(pcx_other_kinds, refuses_the_kinds_it_does_not_decode)
{
    struct {
        std::uint8_t bits;
        std::uint8_t planes;
    } const kinds[] = {{8, 1}, {1, 4}, {8, 2}, {2, 2}, {4, 4}, {16, 1}, {0, 1}, {1, 0}, {8, 5}};
    for (const auto& k : kinds) {
        pcx_fields f;
        f.bits_per_pixel = k.bits;
        f.planes = k.planes;
        EXPECT_EQ(decode(pcx_file_bytes(f, byte_vector(64, 0))), PCX_UNSUPPORTED_KIND)
            << int(k.bits) << " bits, " << int(k.planes) << " planes";
        EXPECT_EQ(picture.rows, 0);
    }
    EXPECT_EQ(decode(byte_vector(127, 0)), PCX_UNSUPPORTED_KIND) << "shorter than a header";
    EXPECT_EQ(pcx_decode_other_kinds((dir_ / "missing.pcx").c_str(), picture), FILE_OPEN_ERROR);
}

TEST_F(pcx_other_kinds, sizes_at_the_bounds)
{
    pcx_fields f;
    f.bits_per_pixel = 8;
    f.planes = 3;
    f.line_bytes = 2046;
    f.x_max = 2045;  // 2046 wide
    EXPECT_EQ(decode(pcx_file_bytes(f, {})), PCX_LINE_TO_LONG);

    f.x_max = 2044;
    ASSERT_EQ(decode(pcx_file_bytes(f, {})), NO_ERROR);
    EXPECT_EQ(picture.rows, 1);
    EXPECT_EQ(picture.pixels.size(), 2045u);

    // No rows: taller than video memory, y_max below y_min, x_max below x_min.
    struct {
        std::uint16_t x_min, x_max, y_min, y_max;
        int width, height;
    } const empty[] = {{0, 19, 0, 2048, 20, 2049}, {0, 19, 5, 1, 20, -3}, {9, 0, 0, 3, -8, 4}};
    for (const auto& e : empty) {
        f.x_min = e.x_min;
        f.x_max = e.x_max;
        f.y_min = e.y_min;
        f.y_max = e.y_max;
        ASSERT_EQ(decode(pcx_file_bytes(f, byte_vector(100, 0xC1))), NO_ERROR);
        EXPECT_EQ(picture.width, e.width);
        EXPECT_EQ(picture.height, e.height);
        EXPECT_EQ(picture.rows, 0);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

TEST_F(pcx_other_kinds, rows_the_data_no_longer_holds_are_zero)
{
    // 4-bit packed, 4 x 3: the data holds row 0 and half of row 1.
    pcx_fields f;
    f.bits_per_pixel = 4;
    f.x_max = 3;
    f.y_max = 2;
    f.line_bytes = 2;
    ASSERT_EQ(decode(pcx_file_bytes(f, {0x12, 0x34, 0xC1, 0x56})), NO_ERROR);
    EXPECT_EQ(picture.pixels, (byte_vector{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));

    // A count byte as the last byte: its run has the value 0.
    ASSERT_EQ(decode(pcx_file_bytes(f, {0x12, 0x34, 0x77, 0xC3})), NO_ERROR);
    EXPECT_EQ(picture.pixels, (byte_vector{1, 2, 3, 4, 7, 7, 0, 0, 0, 0, 0, 0}));
}

TEST_F(pcx_other_kinds, a_run_ends_at_the_end_of_its_row)
{
    // 1 bit in 2 planes, 8 x 2, one byte per plane: a run of five 0xFF bytes fills both planes
    // of row 0; its excess is dropped, and row 1 comes from the bytes after it. The
    // second plane holds 0x0F in row 1.
    pcx_fields f;
    f.bits_per_pixel = 1;
    f.planes = 2;
    f.x_max = 7;
    f.y_max = 1;
    f.line_bytes = 1;
    ASSERT_EQ(decode(pcx_file_bytes(f, {0xC5, 0xFF, 0x80, 0x0F})), NO_ERROR);
    EXPECT_EQ(picture.pixels, (byte_vector{3, 3, 3, 3, 3, 3, 3, 3, 1, 0, 0, 0, 2, 2, 2, 2}));
}

TEST_F(pcx_other_kinds, pixels_beyond_line_bytes_are_zero)
{
    // 2-bit packed, 6 wide, but one byte per row: four pixels of data, two of 0.
    pcx_fields f;
    f.bits_per_pixel = 2;
    f.x_max = 5;
    f.line_bytes = 1;
    ASSERT_EQ(decode(pcx_file_bytes(f, {0x1B, 0xFF})), NO_ERROR);
    EXPECT_EQ(picture.pixels, (byte_vector{0, 1, 2, 3, 0, 0}));
}

TEST_F(pcx_other_kinds, colours_are_numbered_from_the_border_and_kept)
{
    // 24-bit, 3 x 2: red, black, red / black, blue, white. Every pixel is border; black and red
    // have two each, red appears first, so red is 0.
    pcx_fields f;
    f.bits_per_pixel = 8;
    f.planes = 3;
    f.x_max = 2;
    f.y_max = 1;
    f.line_bytes = 3;
    const byte_vector data = {255, 0, 255, 0, 0, 0, 0, 0, 0,  // row 0: red, green, blue planes
                              0, 0, 255, 0, 0, 255, 0, 255, 255};
    ASSERT_EQ(decode(pcx_file_bytes(f, encoded(data))), NO_ERROR);
    EXPECT_EQ(picture.pixels, (byte_vector{0, 1, 0, 1, 2, 3}));
    const std::uint8_t palette[12] = {63, 0, 0, 0, 0, 0, 0, 0, 63, 63, 63, 63};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(picture.palette[i], palette[i]) << i;
    EXPECT_EQ(rgba_bytes(picture), (byte_vector{255, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255,
                                         0, 0, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));

    // 257 colours in one row of 257 pixels: the colours only, the indices 0.
    f.x_max = 256;
    f.y_max = 0;
    f.line_bytes = 257;
    byte_vector many;
    for (int plane = 0; plane < 3; ++plane)
        for (int x = 0; x < 257; ++x)
            many.push_back(static_cast<std::uint8_t>(plane == 0 ? x % 256 : (plane == 1 ? x / 256 : 0)));
    ASSERT_EQ(decode(pcx_file_bytes(f, encoded(many))), NO_ERROR);
    EXPECT_TRUE(picture.too_many_colours);
    EXPECT_EQ(picture.pixels, byte_vector(257, 0));
    ASSERT_EQ(picture.rgba.size(), 257u);
    EXPECT_EQ(picture.rgba[256], (rgba_pixel{0, 1, 0, 255}));
    EXPECT_EQ(picture.rgba[255], (rgba_pixel{255, 0, 0, 255}));
}

TEST_F(pcx_other_kinds, monochrome_palette_from_the_header_or_black_and_white)
{
    pcx_fields f;
    f.bits_per_pixel = 1;
    f.x_max = 7;
    f.line_bytes = 1;
    f.colormap = {200, 100, 0, 20, 40, 60};
    ASSERT_EQ(decode(pcx_file_bytes(f, {0x0F})), NO_ERROR);
    EXPECT_EQ(picture.pixels, (byte_vector{0, 0, 0, 0, 1, 1, 1, 1}));
    const std::uint8_t scaled[6] = {50, 25, 0, 5, 10, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(picture.palette[i], scaled[i]) << i;

    f.colormap = {};  // both entries black: no colours given
    ASSERT_EQ(decode(pcx_file_bytes(f, {0x0F})), NO_ERROR);
    const std::uint8_t black_white[6] = {0, 0, 0, 63, 63, 63};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(picture.palette[i], black_white[i]) << i;
}

}  // namespace
