// PNG pictures of other encoders (Pillow, ImageMagick, netpbm) decode to the indices and the
// palette other decoders give; damaged and hostile files are refused with their code and reason.
#include <gtest/gtest.h>

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/spng_decode.h"
#include "tool/core/error_codes.h"
#include "tests/tool/picture/decoded/decoded_fixture.h"
#include "tool/core/file_handle.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/decoded/decoded_picture_sink.h"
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
        decode_case{"scene_magick_interlaced", 40, 12},
        // Transparency by tRNS: grey at 1, 8 and 16 bits, truecolour, indexed with alpha
        // between 0 and 255.
        decode_case{"edit_grey1_trns", 20, 6}, decode_case{"pillow_grey8_trns", 37, 9},
        decode_case{"pillow_grey16_trns", 19, 3}, decode_case{"pillow_rgb_trns", 37, 9},
        decode_case{"pillow_indexed_trns", 37, 9}));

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

TEST(png_reader, a_grey_trns_level_is_transparent)
{
    // The same grey picture with and without black made transparent: every black pixel, and
    // only those, loses its alpha.
    const decoded_picture plain = decode("pillow_grey8.png");
    const decoded_picture clear = decode("pillow_grey8_trns.png");
    ASSERT_EQ(plain.rgba.size(), clear.rgba.size());
    int transparent = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); ++i) {
        const rgba_pixel p = plain.rgba[i];
        ASSERT_EQ(p.a, 255);
        if (p.r == 0) {
            EXPECT_EQ(clear.rgba[i].a, 0) << "pixel " << i;
            ++transparent;
        } else {
            EXPECT_EQ(clear.rgba[i], p) << "pixel " << i;
        }
    }
    EXPECT_GT(transparent, 0);

    // At 16 bits the level is compared whole: (4, 1) is the transparent sample, (9, 0) has the
    // same high byte and another low byte and stays opaque.
    const decoded_picture deep = decode("pillow_grey16_trns.png");
    ASSERT_EQ(deep.rgba.size(), 19u * 3u);
    EXPECT_EQ(deep.rgba[19 + 4].a, 0);
    EXPECT_EQ(deep.rgba[9], (rgba_pixel{90, 90, 90, 255}));
}

TEST(png_reader, an_indexed_trns_gives_the_palette_its_alpha)
{
    const decoded_picture plain = decode("pillow_indexed8.png");
    const decoded_picture clear = decode("pillow_indexed_trns.png");
    EXPECT_EQ(plain.pixels, clear.pixels);
    const std::uint8_t alpha[] = {0, 100, 200, 255, 30, 255, 255};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(clear.exact_palette[i].a, alpha[i]) << "entry " << i;
        rgba_pixel opaque = clear.exact_palette[i];
        opaque.a = 255;
        EXPECT_EQ(opaque, plain.exact_palette[i]) << "entry " << i;
    }
}

TEST(png_reader, indices_beyond_the_palette_are_kept_and_show_black)
{
    // netpbm_indexed2 with a palette of its first two colours; libpng's index check is off, so
    // indices 2 and 3 arrive as they are and name the palette's unused entries, opaque black.
    const decoded_picture full = decode("netpbm_indexed2.png");
    const decoded_picture cut = decode("short_palette.png");
    EXPECT_EQ(full.pixels, cut.pixels);
    ASSERT_NE(std::count(cut.pixels.begin(), cut.pixels.end(), 3), 0);
    EXPECT_EQ(cut.exact_palette[0], full.exact_palette[0]);
    EXPECT_EQ(cut.exact_palette[1], full.exact_palette[1]);
    EXPECT_EQ(cut.exact_palette[2], (rgba_pixel{0, 0, 0, 255}));
    EXPECT_EQ(cut.exact_palette[3], (rgba_pixel{0, 0, 0, 255}));
    spng_ihdr header{};
    const std::vector<std::uint8_t> rgba =
        spng_decode_file(read_bytes(png_fixture("short_palette.png")), SPNG_FMT_RGBA8, header, SPNG_DECODE_TRNS);
    // libspng shows them alike.
    ASSERT_EQ(rgba.size(), 4 * cut.pixels.size());
    for (std::size_t i = 0; i < cut.pixels.size(); ++i) {
        const rgba_pixel p = cut.exact_palette[cut.pixels[i]];
        EXPECT_EQ((rgba_pixel{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]}), p) << "pixel " << i;
    }
}

// A sink that records what the reader hands it.
class recording_sink final : public picture_sink {
public:
    decode_status start(const picture_header& header) override
    {
        header_ = header;
        indices.assign(static_cast<std::size_t>(header.width) * header.height, 0);
        ++starts;
        return {};
    }
    void put_indices(int y, const std::uint8_t* row) override
    {
        rows.push_back(y);
        std::copy(row, row + header_.width, indices.begin() + static_cast<std::ptrdiff_t>(y) * header_.width);
    }
    void put_colours(int y, const rgba_pixel*) override { rows.push_back(y); }
    decode_status finish() override
    {
        ++finishes;
        return {};
    }

    picture_header header_;
    std::vector<int> rows;
    std::vector<std::uint8_t> indices;
    int starts = 0;
    int finishes = 0;
};

decode_status read_file(const std::string& name, picture_sink& sink)
{
    const file_handle file{std::fopen(png_fixture(name).c_str(), "rb")};
    if (!file)
        return {FILE_OPEN_ERROR, "missing fixture " + name};
    return png_read(file.get(), sink);
}

TEST(png_reader, every_row_reaches_the_sink_once_in_order_interlaced_or_not)
{
    for (const char* name : {"netpbm_indexed2.png", "netpbm_indexed2_interlaced.png", "scene_magick_interlaced.png"}) {
        recording_sink sink;
        ASSERT_TRUE(read_file(name, sink).ok()) << name;
        EXPECT_EQ(sink.starts, 1) << name;
        EXPECT_EQ(sink.finishes, 1) << name;
        std::vector<int> order(static_cast<std::size_t>(sink.header_.height));
        for (std::size_t y = 0; y < order.size(); ++y)
            order[y] = static_cast<int>(y);
        EXPECT_EQ(sink.rows, order) << name;
        EXPECT_STREQ(sink.header_.format, "PNG");
    }
    recording_sink plain;
    recording_sink interlaced;
    ASSERT_TRUE(read_file("netpbm_indexed2.png", plain).ok());
    ASSERT_TRUE(read_file("netpbm_indexed2_interlaced.png", interlaced).ok());
    EXPECT_TRUE(plain.header_.indexed);
    EXPECT_EQ(plain.header_.palette_entries, 4);
    EXPECT_EQ(plain.indices, interlaced.indices);

    // Wider than the whole-picture sink holds, within the budget: a sink that takes it gets it.
    recording_sink wide;
    ASSERT_TRUE(read_file("wide_2046.png", wide).ok());
    EXPECT_EQ(wide.header_.width, 2046);
    EXPECT_EQ(wide.rows, std::vector<int>{0});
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
    const char* reason;
};

void PrintTo(const refusal_case& c, std::ostream* out)
{
    *out << c.name;
}

class png_refusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(png_refusal, is_refused_with_its_code_reason_and_no_rows)
{
    const refusal_case& c = GetParam();
    decoded_picture picture;
    picture.rows = 7;
    picture.pixels.assign(10, 1);
    EXPECT_EQ(png_decode(png_fixture(c.name).c_str(), picture), c.code);
    EXPECT_EQ(picture.rows, 0);
    EXPECT_TRUE(picture.pixels.empty());
    decoded_picture kept;
    decoded_picture_sink sink(kept);
    const decode_status status = read_file(c.name, sink);
    EXPECT_EQ(status.code, c.code);
    EXPECT_EQ(status.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    damaged_and_hostile, png_refusal,
    ::testing::Values(
        refusal_case{"signature_only.png", PICTURE_FILE_BROKEN, "Truncated: the file ends before the picture's end chunk."},
        refusal_case{"bad_crc_ihdr.png", PICTURE_FILE_BROKEN, "Damaged: the checksum of its IHDR chunk is wrong."},
        refusal_case{"bad_crc_idat.png", PICTURE_FILE_BROKEN, "Damaged: the checksum of its IDAT chunk is wrong."},
        refusal_case{"truncated_in_idat.png", PICTURE_FILE_BROKEN, "Truncated: the file ends inside its IDAT chunk."},
        refusal_case{"no_iend.png", PICTURE_FILE_BROKEN, "Truncated: the file ends before the picture's end chunk."},
        refusal_case{"no_palette.png", PICTURE_FILE_BROKEN, "Damaged: an indexed picture without its palette."},
        refusal_case{"bad_zlib_idat.png", PICTURE_FILE_BROKEN, "Damaged: its picture data does not decode."},
        refusal_case{"short_idat.png", PICTURE_FILE_BROKEN, "Damaged: its picture data does not decode."},
        refusal_case{"long_chunk.png", PICTURE_FILE_BROKEN, "Damaged: a chunk length beyond what PNG allows."},
        refusal_case{"bad_depth.png", PICTURE_FILE_BROKEN, "Damaged: Invalid color type/bit depth combination in IHDR."},
        refusal_case{"unknown_critical.png", PICTURE_FILE_BROKEN, "Damaged: ABCD: unhandled critical chunk."},
        refusal_case{"ztxt_bomb.png", PICTURE_FILE_BROKEN, "Damaged: its zTXt chunk inflates to more than 1 MB."},
        // Beyond the budget (libpng's limits): taller than 30000 rows; a size far beyond both
        // sides is first too wide for the whole-picture sink.
        refusal_case{"too_tall_65536.png", PICTURE_FILE_BROKEN,
                     "The picture is 20 x 65536 pixels, more than the 30000 x 30000 and 400 megapixels read."},
        refusal_case{"huge_size.png", PCX_LINE_TO_LONG, "The picture is 100000 pixels wide, more than the 2045 read."},
        // Within the budget, refused by the whole-picture sink.
        refusal_case{"wide_2046.png", PCX_LINE_TO_LONG, "The picture is 2046 pixels wide, more than the 2045 read."}));

TEST(png_reader, a_missing_file_or_a_failing_stream)
{
    decoded_picture picture;
    EXPECT_EQ(png_decode(png_fixture("missing.png").c_str(), picture), FILE_OPEN_ERROR);
    EXPECT_EQ(png_decode(nullptr, picture), FILE_OPEN_ERROR);
    // A directory opens as a stream whose reads fail.
    const file_handle directory{std::fopen(TARNOV_FIXTURES, "rb")};
    ASSERT_TRUE(directory);
    decoded_picture_sink sink(picture);
    const decode_status status = png_read(directory.get(), sink);
    EXPECT_EQ(status.code, FILE_READ_ERROR);
    EXPECT_EQ(status.reason, "Unreadable: the system reports an error reading the file.");
}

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
