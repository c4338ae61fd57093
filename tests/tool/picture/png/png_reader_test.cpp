// PNG pictures of other encoders (Pillow, ImageMagick, netpbm) decode to the indices and the
// palette other decoders give; damaged and hostile files are refused with their code.
#include <gtest/gtest.h>

#include <spng.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/spng_decode.h"
#include "tool/core/error_codes.h"
#include "tests/tool/picture/decoded/decoded_fixture.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/png/png_reader.h"

namespace {

std::string png_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/png/" + name;
}

struct decode_case {
    const char* name;
    int width;
    int height;
};

void PrintTo(const decode_case& c, std::ostream* out)
{
    *out << c.name;
}

// libspng's 8-bit RGBA of the file and its header.
void libspng_rgba(const std::string& path, spng_ihdr& header, std::vector<std::uint8_t>& rgba)
{
    rgba = spng_decode_file(read_bytes(path), SPNG_FMT_RGBA8, header, SPNG_DECODE_TRNS);
    ASSERT_FALSE(rgba.empty()) << path;
}

// Expects the picture to show what libspng, a second decoder, makes of the file in 8-bit RGBA:
// one colour per index; numbered colours (truecolour and greyscale) are one index each, with
// their palette entry the colour >> 2 (black for the fully transparent ones) and their colours
// kept as libspng gives them (the colour of a fully transparent pixel aside); an indexed
// picture's entries are the colours, scaled to 6 bits or already 6 bits.
void expect_like_libspng(const decoded_picture& picture, const std::string& path)
{
    spng_ihdr header{};
    std::vector<std::uint8_t> rgba;
    ASSERT_NO_FATAL_FAILURE(libspng_rgba(path, header, rgba));
    ASSERT_EQ(rgba.size(), picture.pixels.size() * 4);
    const bool numbered = header.color_type != SPNG_COLOR_TYPE_INDEXED;
    const std::vector<std::uint8_t> kept = rgba_bytes(picture);
    ASSERT_EQ(kept.size(), numbered ? rgba.size() : 0u) << path;
    std::map<int, std::uint32_t> colour_of;
    std::map<std::uint32_t, int> index_of;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* px = rgba.data() + 4 * i;
        const int index = picture.pixels[i];
        const std::uint8_t* entry = picture.palette + 3 * index;
        const std::uint32_t colour =
            px[3] == 0 ? 0 : (std::uint32_t{px[0]} << 24 | std::uint32_t{px[1]} << 16 | std::uint32_t{px[2]} << 8 | px[3]);
        ASSERT_EQ(colour_of.emplace(index, colour).first->second, colour) << path << " pixel " << i;
        if (numbered) {
            ASSERT_EQ(index_of.emplace(colour, index).first->second, index) << path << " pixel " << i;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(entry[k], colour == 0 ? 0 : px[k] >> 2) << path << " pixel " << i;
            ASSERT_EQ(kept[4 * i + 3], px[3]) << path << " pixel " << i;
            for (int k = 0; k < 3 && px[3] != 0; ++k)
                ASSERT_EQ(kept[4 * i + k], px[k]) << path << " pixel " << i;
        } else {
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(entry[k] == px[k] || entry[k] == px[k] >> 2) << path << " pixel " << i;
        }
    }
}

class png_fixture_decode : public ::testing::TestWithParam<decode_case> {};

TEST_P(png_fixture_decode, indices_and_palette_match_other_decoders)
{
    const decode_case& c = GetParam();
    decoded_picture picture;
    const std::string path = png_fixture(std::string(c.name) + ".png");
    ASSERT_EQ(png_decode(path.c_str(), picture), NO_ERROR);
    expect_decoded_as(picture, png_fixture(c.name), c.width, c.height);
    expect_like_libspng(picture, path);
}

INSTANTIATE_TEST_SUITE_P(
    encoders, png_fixture_decode,
    ::testing::Values(
        // Indexed: 8 bits with a palette above 192 (scaled) and one at or below it (not), 1, 2
        // and 4 bits, interlaced.
        decode_case{"pillow_indexed8", 37, 9}, decode_case{"pillow_indexed_low", 37, 9},
        decode_case{"netpbm_indexed1", 26, 5}, decode_case{"netpbm_indexed2", 23, 6},
        decode_case{"netpbm_indexed4", 45, 7}, decode_case{"netpbm_indexed2_interlaced", 23, 6},
        decode_case{"scene_pillow_indexed", 40, 12},
        // Greyscale at 1, 2, 4, 8 and 16 bits (rows of 21 and 19 pixels end inside a byte).
        decode_case{"art_netpbm_grey1", 20, 6}, decode_case{"magick_grey2", 21, 4},
        decode_case{"magick_grey4", 21, 4}, decode_case{"pillow_grey8", 37, 9},
        decode_case{"magick_grey16", 19, 3},
        // Colours numbered: truecolour at 8 and 16 bits, interlaced, with a transparent colour,
        // with alpha at 8 and 16 bits, grey with alpha, exactly 256 colours.
        decode_case{"pillow_rgb", 37, 9}, decode_case{"magick_rgb16", 37, 9},
        decode_case{"magick_rgb_interlaced", 37, 9}, decode_case{"magick_rgb_trns", 37, 9},
        decode_case{"pillow_rgba", 40, 6}, decode_case{"magick_rgba16", 40, 6},
        decode_case{"alpha_magick_rgba", 40, 6}, decode_case{"pillow_grey_alpha", 40, 6},
        decode_case{"pillow_256_colours", 20, 13}, decode_case{"scene_magick_rgb", 40, 12},
        decode_case{"scene_magick_interlaced", 40, 12}));

decoded_picture decode(const std::string& name)
{
    decoded_picture picture;
    EXPECT_EQ(png_decode(png_fixture(name).c_str(), picture), NO_ERROR) << name;
    return picture;
}

TEST(png_reader, interlaced_and_16_bit_pictures_decode_like_their_plain_twins)
{
    struct {
        const char* plain;
        const char* twin;
    } const cases[] = {
        {"netpbm_indexed2.png", "netpbm_indexed2_interlaced.png"},
        {"scene_magick_rgb.png", "scene_magick_interlaced.png"},
        {"pillow_rgb.png", "magick_rgb_interlaced.png"},
        {"pillow_rgb.png", "magick_rgb16.png"},
        {"pillow_rgba.png", "magick_rgba16.png"},
    };
    for (const auto& c : cases) {
        const decoded_picture plain = decode(c.plain);
        const decoded_picture twin = decode(c.twin);
        EXPECT_EQ(plain.pixels, twin.pixels) << c.twin;
        EXPECT_EQ(std::vector<std::uint8_t>(plain.palette, plain.palette + 768),
                  std::vector<std::uint8_t>(twin.palette, twin.palette + 768))
            << c.twin;
    }
}

TEST(png_reader, transparent_pixels_of_every_colour_are_one_colour)
{
    // The fixture's fully transparent pixels (the second one among them, and most of the
    // border) carry dozens of different colour components; with opaque yellow (the top-left
    // pixel) and half-transparent blue they make three colours, the transparent one black and 0.
    const decoded_picture picture = decode("pillow_rgba.png");
    ASSERT_GE(picture.pixels.size(), 2u);
    EXPECT_EQ(picture.pixels[0], 1);
    EXPECT_EQ(picture.pixels[1], 0);
    int highest = 0;
    for (const std::uint8_t pixel : picture.pixels)
        highest = std::max<int>(highest, pixel);
    EXPECT_EQ(highest, 2);
    EXPECT_EQ(picture.palette[0] + picture.palette[1] + picture.palette[2], 0);
    EXPECT_EQ(picture.palette[3], 63);
    EXPECT_EQ(picture.palette[5], 0);
}

TEST(png_reader, more_than_256_colours_keep_their_colours_only)
{
    const decoded_picture picture = decode("pillow_257_colours.png");
    EXPECT_TRUE(picture.too_many_colours);
    EXPECT_EQ(picture.rows, 13);
    EXPECT_EQ(picture.pixels, std::vector<std::uint8_t>(20 * 13, 0));
    spng_ihdr header{};
    std::vector<std::uint8_t> rgba;
    ASSERT_NO_FATAL_FAILURE(libspng_rgba(png_fixture("pillow_257_colours.png"), header, rgba));
    EXPECT_EQ(rgba_bytes(picture), rgba);
    EXPECT_FALSE(decode("pillow_256_colours.png").too_many_colours);
}

TEST(png_reader, sizes_at_the_bounds)
{
    decoded_picture wide = decode("wide_2045.png");
    EXPECT_EQ(wide.width, 2045);
    EXPECT_EQ(wide.rows, 1);
    EXPECT_EQ(wide.pixels.size(), 2045u);

    // Taller than video memory: the size without rows, for the caller to refuse.
    decoded_picture tall = decode("tall_3000.png");
    EXPECT_EQ(tall.width, 20);
    EXPECT_EQ(tall.height, 3000);
    EXPECT_EQ(tall.rows, 0);
    EXPECT_TRUE(tall.pixels.empty());

    // 10 MB of image data behind a 20 x 2 header: the rows take what they need.
    decoded_picture bomb = decode("idat_bomb.png");
    EXPECT_EQ(bomb.rows, 2);
    EXPECT_EQ(bomb.pixels, std::vector<std::uint8_t>(40, 0));
}

struct refusal_case {
    const char* name;
    int code;
};

void PrintTo(const refusal_case& c, std::ostream* out)
{
    *out << c.name;
}

class png_refusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(png_refusal, is_refused_with_its_code_and_no_rows)
{
    const refusal_case& c = GetParam();
    decoded_picture picture;
    picture.rows = 7;
    picture.pixels.assign(10, 1);
    EXPECT_EQ(png_decode(png_fixture(c.name).c_str(), picture), c.code);
    EXPECT_EQ(picture.rows, 0);
    EXPECT_TRUE(picture.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(
    damaged_and_hostile, png_refusal,
    ::testing::Values(refusal_case{"missing.png", FILE_OPEN_ERROR},
                      refusal_case{"signature_only.png", PICTURE_FILE_BROKEN},
                      refusal_case{"bad_crc_ihdr.png", PICTURE_FILE_BROKEN},
                      refusal_case{"bad_crc_idat.png", PICTURE_FILE_BROKEN},
                      refusal_case{"truncated_in_idat.png", PICTURE_FILE_BROKEN},
                      refusal_case{"no_iend.png", PICTURE_FILE_BROKEN},
                      refusal_case{"no_palette.png", PICTURE_FILE_BROKEN},
                      refusal_case{"bad_depth.png", PICTURE_FILE_BROKEN},
                      refusal_case{"unknown_critical.png", PICTURE_FILE_BROKEN},
                      refusal_case{"ztxt_bomb.png", PICTURE_FILE_BROKEN},
                      refusal_case{"too_tall_65536.png", PICTURE_FILE_BROKEN},
                      refusal_case{"wide_2046.png", PCX_LINE_TO_LONG},
                      refusal_case{"huge_size.png", PCX_LINE_TO_LONG}));

TEST(png_reader, signature_is_the_eight_bytes_only)
{
    const std::uint8_t bytes[] = {137, 80, 78, 71, 13, 10, 26, 10, 0};
    EXPECT_TRUE(png_signature(bytes, 8));
    EXPECT_TRUE(png_signature(bytes, 9));
    EXPECT_FALSE(png_signature(bytes, 7));
    EXPECT_FALSE(png_signature(nullptr, 8));
    std::uint8_t dos_line_ends[] = {137, 80, 78, 71, 13, 13, 10, 26};  // a text-mode copy
    EXPECT_FALSE(png_signature(dos_line_ends, 8));
}

}  // namespace
