// BMP pictures of ImageMagick and Pillow (and a few turned by hand into kinds they do not write)
// decode to the pixels ImageMagick and Pillow give; RLE streams made by hand decode to the
// indices written out here; truncated, hostile and unsupported files are refused with their
// reasons.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/tool/picture/decoded/decoded_fixture.h"
#include "tests/tool/picture/decoded/recording_sink.h"
#include "tool/core/error_codes.h"
#include "tool/picture/bmp/bmp_reader.h"
#include "tool/picture/decoded/decoded_picture_sink.h"

namespace {

std::string bmp_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/bmp/" + name;
}

void put16(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    put16(bytes, value & 0xffff);
    put16(bytes, value >> 16);
}

// The fields of a hand-made file with a BITMAPINFOHEADER (or another size, zero-filled).
struct bmp_fields {
    std::int32_t width = 4;
    std::int32_t height = 2;
    int bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 0;
    std::uint32_t header_size = 40;
    std::vector<std::uint8_t> behind_header;  // masks, colour table
    std::vector<std::uint8_t> data;           // the pixel data
    std::int64_t offset = -1;                 // -1: right behind the header and what follows it
};

std::vector<std::uint8_t> bmp_file(const bmp_fields& f)
{
    std::vector<std::uint8_t> bytes{'B', 'M'};
    const std::uint32_t offset = f.offset >= 0 ? static_cast<std::uint32_t>(f.offset)
                                               : 14 + f.header_size + static_cast<std::uint32_t>(f.behind_header.size());
    put32(bytes, offset + static_cast<std::uint32_t>(f.data.size()));
    put32(bytes, 0);
    put32(bytes, offset);
    put32(bytes, f.header_size);
    if (f.header_size == 12) {
        put16(bytes, static_cast<std::uint32_t>(f.width));
        put16(bytes, static_cast<std::uint32_t>(f.height));
        put16(bytes, 1);
        put16(bytes, static_cast<std::uint32_t>(f.bits));
    } else {
        put32(bytes, static_cast<std::uint32_t>(f.width));
        put32(bytes, static_cast<std::uint32_t>(f.height));
        put16(bytes, 1);
        put16(bytes, static_cast<std::uint32_t>(f.bits));
        put32(bytes, f.compression);
        put32(bytes, static_cast<std::uint32_t>(f.data.size()));
        put32(bytes, 2835);
        put32(bytes, 2835);
        put32(bytes, f.colours_used);
        put32(bytes, 0);
        bytes.resize(14 + f.header_size, 0);
    }
    bytes.insert(bytes.end(), f.behind_header.begin(), f.behind_header.end());
    bytes.insert(bytes.end(), f.data.begin(), f.data.end());
    return bytes;
}

// A colour table of count entries: entry i is (i * 16, 255 - i * 16, i) in BGRx order.
std::vector<std::uint8_t> grey_table(int count)
{
    std::vector<std::uint8_t> table;
    for (int i = 0; i < count; ++i)
        table.insert(table.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i * 16),
                                   static_cast<std::uint8_t>(i * 16), 0});
    return table;
}

struct fixture_case {
    const char* name;
    bool indexed;
    int palette_entries;  // indexed pictures
    bool has_indices;     // Pillow's indices were written (<name>.idx)
    int tolerance = 0;    // per component
};

void PrintTo(const fixture_case& c, std::ostream* out)
{
    *out << c.name;
}

class bmp_fixture_test : public testing::TestWithParam<fixture_case> {};

// Every pixel as ImageMagick decodes it (through the palette for indexed pictures), and the
// indices as Pillow gives them.
TEST_P(bmp_fixture_test, decodes_like_imagemagick_and_pillow)
{
    const fixture_case& c = GetParam();
    const std::string path = bmp_fixture(c.name);
    recording_sink sink;
    const decode_status status = decode_bytes(bmp_decode, read_bytes(path + ".bmp"), sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_STREQ(sink.header.format, "BMP");
    ASSERT_EQ(sink.header.width, 13);
    ASSERT_EQ(sink.header.height, 7);
    EXPECT_EQ(sink.header.file_width, 13);
    EXPECT_EQ(sink.header.file_height, 7);
    ASSERT_EQ(sink.header.indexed, c.indexed);
    EXPECT_TRUE(sink.every_row_once());
    EXPECT_TRUE(sink.finished);

    const std::vector<std::uint8_t> rgba = read_bytes(path + ".rgba");
    ASSERT_EQ(rgba.size(), 13u * 7 * 4);
    for (std::size_t i = 0; i < 13 * 7; ++i) {
        rgba_pixel p;
        if (c.indexed) {
            ASSERT_LT(sink.indices[i], c.palette_entries) << "pixel " << i;
            p = sink.header.palette[sink.indices[i]];
        } else {
            p = sink.colours[i];
        }
        const std::uint8_t got[4] = {p.r, p.g, p.b, p.a};
        for (int k = 0; k < 4; ++k)
            ASSERT_LE(std::abs(got[k] - rgba[4 * i + k]), c.tolerance) << "pixel " << i % 13 << "," << i / 13;
    }
    if (c.indexed) {
        EXPECT_EQ(sink.header.palette_entries, c.palette_entries);
    }
    if (c.has_indices) {
        EXPECT_EQ(sink.indices, read_bytes(path + ".idx"));
    }
}

// ImageMagick expands 4-bit components by a shift alone (v << 4); the reader repeats their bits
// (v * 17), as it does for 5 and 6 bits, where ImageMagick does the same.
INSTANTIATE_TEST_SUITE_P(
    encoders, bmp_fixture_test,
    testing::Values(fixture_case{"magick_bmp3_1", true, 2, false}, fixture_case{"pillow_1", true, 2, false},
                    fixture_case{"magick_bmp3_4", true, 16, true}, fixture_case{"magick_bmp3_8", true, 256, true},
                    fixture_case{"pillow_8", true, 256, true}, fixture_case{"magick_bmp2_8", true, 256, true},
                    fixture_case{"magick_bmp3_rle8", true, 256, true},
                    fixture_case{"topdown_bmp3_8", true, 256, true}, fixture_case{"plain_555", false, 0, false},
                    fixture_case{"magick_v5_555", false, 0, false}, fixture_case{"magick_v5_565", false, 0, false},
                    fixture_case{"bmp3_565_masks", false, 0, false}, fixture_case{"magick_v5_4444", false, 0, false, 15},
                    fixture_case{"magick_bmp3_24", false, 0, false}, fixture_case{"magick_bmp2_24", false, 0, false},
                    fixture_case{"magick_v5_24", false, 0, false}, fixture_case{"pillow_24", false, 0, false},
                    fixture_case{"topdown_bmp3_24", false, 0, false}, fixture_case{"pillow_32", false, 0, false},
                    fixture_case{"magick_v5_32_alpha", false, 0, false},
                    fixture_case{"v4_32_alpha", false, 0, false},
                    fixture_case{"topdown_v5_32_alpha", false, 0, false}));

// Uncompressed rows go out as they are read: the bottom row first in a bottom-up file.
TEST(bmp_reader, rows_go_out_in_file_order)
{
    recording_sink bottom_up;
    ASSERT_TRUE(decode_bytes(bmp_decode, read_bytes(bmp_fixture("magick_bmp3_24.bmp")), bottom_up).ok());
    EXPECT_EQ(bottom_up.order, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    recording_sink top_down;
    ASSERT_TRUE(decode_bytes(bmp_decode, read_bytes(bmp_fixture("topdown_bmp3_24.bmp")), top_down).ok());
    EXPECT_EQ(top_down.order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(top_down.colours, bottom_up.colours);
}

struct rle_case {
    const char* name;
    int width;
    int height;
    int bits;
    int colours_used;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> indices;  // top row first
};

void PrintTo(const rle_case& c, std::ostream* out)
{
    *out << c.name;
}

class bmp_rle_test : public testing::TestWithParam<rle_case> {};

TEST_P(bmp_rle_test, decodes_the_runs)
{
    const rle_case& c = GetParam();
    bmp_fields f;
    f.width = c.width;
    f.height = c.height;
    f.bits = c.bits;
    f.compression = c.bits == 8 ? 1 : 2;
    f.colours_used = static_cast<std::uint32_t>(c.colours_used);
    f.behind_header = grey_table(c.colours_used);
    f.data = c.data;
    recording_sink sink;
    const decode_status status = decode_bytes(bmp_decode, bmp_file(f), sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    ASSERT_TRUE(sink.header.indexed);
    EXPECT_EQ(sink.header.palette_entries, c.colours_used);
    EXPECT_EQ(sink.header.palette[1], (rgba_pixel{16, 239, 1, 255}));
    EXPECT_TRUE(sink.every_row_once());
    EXPECT_EQ(sink.indices, c.indices);
}

// Rows in the streams below are in file order: the first is the picture's bottom row. Indices
// beyond the table (4 entries in RLE4, 8 in RLE8) show the last entry.
INSTANTIATE_TEST_SUITE_P(
    hand_made, bmp_rle_test,
    testing::Values(
        // A run of alternating nibbles, an absolute stretch cut at the row's end, end of line;
        // a delta over the second row; a run of 15, 0 (15 clamped to 3); end of bitmap.
        rle_case{"rle4",
                 6,
                 3,
                 4,
                 4,
                 {0x04, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01, 0x03, 0xf0, 0x00, 0x01},
                 {0, 0, 3, 0, 3, 0, /**/ 0, 0, 0, 0, 0, 0, /**/ 1, 2, 1, 2, 3, 3}},
        // A run cut at the row's end; an absolute stretch of 3 (padded to 4 bytes), a run of 9
        // (clamped to 7); a delta 3 right; a run of two; end of bitmap.
        rle_case{"rle8",
                 5,
                 3,
                 8,
                 8,
                 {0x07, 0x02, 0x00, 0x00, 0x00, 0x03, 0x05, 0x06, 0x07, 0x00, 0x01, 0x09, 0x00, 0x00, 0x00, 0x02,
                  0x03, 0x00, 0x02, 0x04, 0x00, 0x01},
                 {0, 0, 0, 4, 4, /**/ 5, 6, 7, 7, 0, /**/ 2, 2, 2, 2, 2}},
        // No end of bitmap: the stream may stop once every row is ended.
        rle_case{"rle8_no_end", 2, 2, 8, 8, {0x02, 0x01, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00}, {3, 0, 1, 1}},
        // A delta far beyond the picture ends it; the rows it passes stay 0.
        rle_case{"rle8_delta_out", 2, 3, 8, 8, {0x02, 0x05, 0x00, 0x02, 0xff, 0xff, 0x02, 0x06}, {0, 0, 0, 0, 5, 5}}));

struct cut_case {
    const char* name;
    std::size_t size;  // bytes kept
    const char* reason;  // nullptr: decoded
};

void PrintTo(const cut_case& c, std::ostream* out)
{
    *out << c.name << " cut to " << c.size;
}

class bmp_cut_test : public testing::TestWithParam<cut_case> {};

TEST_P(bmp_cut_test, refuses_a_truncated_file)
{
    const cut_case& c = GetParam();
    std::vector<std::uint8_t> bytes = read_bytes(bmp_fixture(c.name));
    ASSERT_GT(bytes.size(), c.size);
    bytes.resize(c.size);
    recording_sink sink;
    const decode_status status = decode_bytes(bmp_decode, bytes, sink);
    if (c.reason == nullptr) {
        EXPECT_TRUE(status.ok()) << status.reason;
        EXPECT_TRUE(sink.every_row_once());
        return;
    }
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, c.reason);
    EXPECT_FALSE(sink.finished);
}

const char* const truncated_data = "Truncated: the file ends inside its picture data.";
const char* const truncated_header = "Truncated: the file ends inside its header.";

INSTANTIATE_TEST_SUITE_P(
    fixtures, bmp_cut_test,
    testing::Values(
        // 13 pixels of 24 bits: 39 bytes a row, padded to 40; the last row may lack its padding.
        cut_case{"magick_bmp3_24.bmp", 333, nullptr}, cut_case{"magick_bmp3_24.bmp", 332, truncated_data},
        cut_case{"magick_bmp3_24.bmp", 100, truncated_data}, cut_case{"topdown_bmp3_24.bmp", 300, truncated_data},
        cut_case{"magick_bmp3_rle8.bmp", 1078 + 60, truncated_data},
        cut_case{"magick_bmp3_rle8.bmp", 1078, truncated_data},
        cut_case{"magick_bmp3_8.bmp", 600, "Truncated: the file ends inside its colour table."},
        cut_case{"magick_v5_32_alpha.bmp", 100, truncated_header},
        cut_case{"magick_bmp3_24.bmp", 16, truncated_header}, cut_case{"magick_bmp3_24.bmp", 10, truncated_header},
        cut_case{"magick_bmp3_24.bmp", 0, truncated_header}));

struct refused_case {
    const char* name;
    bmp_fields fields;
    const char* reason;
};

void PrintTo(const refused_case& c, std::ostream* out)
{
    *out << c.name;
}

class bmp_refused_test : public testing::TestWithParam<refused_case> {};

// Refused from the header alone: the sink is never started, nothing is allocated for rows (the
// files hold no pixel data at all, so a reader that went on would say "Truncated").
TEST_P(bmp_refused_test, refuses_the_header)
{
    const refused_case& c = GetParam();
    recording_sink sink;
    const decode_status status = decode_bytes(bmp_decode, bmp_file(c.fields), sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, c.reason);
    EXPECT_FALSE(sink.started);
}

bmp_fields with(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                std::uint32_t header_size = 40, std::vector<std::uint8_t> behind = {})
{
    bmp_fields f;
    f.width = width;
    f.height = height;
    f.bits = bits;
    f.compression = compression;
    f.header_size = header_size;
    f.behind_header = std::move(behind);
    return f;
}

std::vector<std::uint8_t> masks(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    std::vector<std::uint8_t> bytes;
    put32(bytes, r);
    put32(bytes, g);
    put32(bytes, b);
    return bytes;
}

bmp_fields at_offset(bmp_fields f, std::int64_t offset)
{
    f.offset = offset;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    hand_made, bmp_refused_test,
    testing::Values(
        refused_case{"huge", with(0x7fffffff, 0x7fffffff, 24, 0),
                     "The picture is 2147483647 x 2147483647 pixels, more than the 30000 x 30000 and 400 "
                     "megapixels read."},
        refused_case{"huge_top_down", with(100, INT32_MIN, 32, 0),
                     "The picture is 100 x 2147483647 pixels, more than the 30000 x 30000 and 400 megapixels "
                     "read."},
        refused_case{"too_many_pixels", with(20000, 20001, 1, 0, 40, grey_table(2)),
                     "The picture is 20000 x 20001 pixels, more than the 30000 x 30000 and 400 megapixels read."},
        refused_case{"no_width", with(0, 5, 24, 0), "Damaged: the header gives a size of 0 x 5 pixels."},
        refused_case{"negative_width", with(-3, -5, 24, 0), "Damaged: the header gives a size of -3 x -5 pixels."},
        refused_case{"jpeg", with(4, 2, 0, 4), "A BMP kind not read: JPEG data inside a BMP."},
        refused_case{"png", with(4, 2, 0, 5), "A BMP kind not read: PNG data inside a BMP."},
        refused_case{"cmyk", with(4, 2, 32, 11), "A BMP kind not read: CMYK colours."},
        refused_case{"unknown", with(4, 2, 8, 7), "A BMP kind not read: compression 7."},
        refused_case{"os2_huffman", with(4, 2, 1, 3, 64), "A BMP kind not read: Huffman 1D compression."},
        refused_case{"os2_rle24", with(4, 2, 24, 4, 64), "A BMP kind not read: RLE24 compression."},
        refused_case{"three_bits", with(4, 2, 3, 0), "A BMP kind not read: 3 bits a pixel."},
        refused_case{"sixty_four_bits", with(4, 2, 64, 0), "A BMP kind not read: 64 bits a pixel."},
        refused_case{"core_sixteen_bits", with(4, 2, 16, 0, 12), "A BMP kind not read: 16 bits a pixel."},
        refused_case{"bitfields_24", with(4, 2, 24, 3, 40, masks(0xff0000, 0xff00, 0xff)),
                     "A BMP kind not read: 24 bits a pixel."},
        refused_case{"rle8_four_bits", with(4, 2, 4, 1), "Damaged: RLE8 data with 4 bits a pixel."},
        refused_case{"header_20", with(4, 2, 8, 0, 20), "A BMP kind not read: an information header of 20 bytes."},
        refused_case{"mask_with_gap", with(4, 2, 16, 3, 40, masks(0x0f0f, 0x00f0, 0xf000)),
                     "Damaged: a colour mask's bits are not contiguous."},
        refused_case{"data_inside_headers", at_offset(with(4, 2, 24, 0), 40),
                     "Damaged: the picture data begins inside the headers."}));

TEST(bmp_reader, refuses_other_files)
{
    recording_sink sink;
    std::vector<std::uint8_t> bytes = read_bytes(bmp_fixture("magick_bmp3_24.bmp"));
    bytes[1] = 'A';
    EXPECT_EQ(decode_bytes(bmp_decode, bytes, sink).reason, "Damaged: the file does not begin with \"BM\".");
    // ImageMagick marks this file BI_BITFIELDS with a BITMAPINFOHEADER but writes no masks.
    const decode_status status =
        decode_bytes(bmp_decode, read_bytes(bmp_fixture("magick_bmp3_565_no_masks.bmp")), sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, "Damaged: the picture data begins inside the headers.");
}

// A table that the header promises longer than the room before the pixel data is cut there.
TEST(bmp_reader, colour_table_cut_at_the_pixel_data)
{
    bmp_fields f = with(4, 1, 8, 0, 40, grey_table(3));
    f.data = {0, 1, 2, 9};
    recording_sink sink;
    const decode_status status = decode_bytes(bmp_decode, bmp_file(f), sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(sink.header.palette_entries, 3);
    EXPECT_EQ(sink.indices, (std::vector<std::uint8_t>{0, 1, 2, 2}));
}

// A sink that keeps only the size gets no rows, and a sink's refusal is the decoder's.
TEST(bmp_reader, follows_the_sink)
{
    const std::vector<std::uint8_t> bytes = read_bytes(bmp_fixture("magick_bmp3_rle8.bmp"));
    recording_sink size_only;
    size_only.keep_rows = false;
    EXPECT_TRUE(decode_bytes(bmp_decode, bytes, size_only).ok());
    EXPECT_TRUE(size_only.order.empty());
    EXPECT_FALSE(size_only.finished);

    class refusing_sink final : public picture_sink {
    public:
        decode_status start(const picture_header&) override { return {GENERIC_MEMORY_NOT_AVAILABLE, "No room."}; }
        void put_indices(int, const std::uint8_t*) override { ADD_FAILURE(); }
        void put_colours(int, const rgba_pixel*) override { ADD_FAILURE(); }
        decode_status finish() override { return {}; }
    } refusing;
    const decode_status status = decode_bytes(bmp_decode, bytes, refusing);
    EXPECT_EQ(status.code, GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(status.reason, "No room.");
}

TEST(bmp_reader, signature)
{
    const std::vector<std::uint8_t> file = read_bytes(bmp_fixture("magick_v5_24.bmp"));
    EXPECT_TRUE(bmp_signature(file.data(), file.size()));
    EXPECT_TRUE(bmp_signature(file.data(), 14));
    EXPECT_FALSE(bmp_signature(file.data(), 13));
    std::vector<std::uint8_t> bytes = file;
    bytes[14] = 20;  // an information header of 20 bytes
    EXPECT_FALSE(bmp_signature(bytes.data(), bytes.size()));
    bytes = file;
    bytes[10] = 20;  // pixel data at 20, inside the headers
    bytes[11] = 0;
    EXPECT_FALSE(bmp_signature(bytes.data(), bytes.size()));
    bytes = file;
    bytes[0] = 'b';
    EXPECT_FALSE(bmp_signature(bytes.data(), bytes.size()));
    EXPECT_FALSE(bmp_signature(nullptr, 0));
}

}  // namespace

namespace {

// Through the sink that keeps a whole picture: an indexed BMP keeps its indices and its exact
// colour table; a truecolour one its colours.
TEST(bmp_reader, into_a_decoded_picture)
{
    decoded_picture indexed;
    decoded_picture_sink indexed_sink(indexed);
    ASSERT_TRUE(decode_bytes(bmp_decode, read_bytes(bmp_fixture("magick_bmp3_4.bmp")), indexed_sink).ok());
    ASSERT_EQ(indexed.rows, 7);
    EXPECT_EQ(indexed.pixels, read_bytes(bmp_fixture("magick_bmp3_4.idx")));
    const std::vector<std::uint8_t> rgba = read_bytes(bmp_fixture("magick_bmp3_4.rgba"));
    for (std::size_t i = 0; i < indexed.pixels.size(); ++i)
        ASSERT_EQ(indexed.exact_palette[indexed.pixels[i]],
                  (rgba_pixel{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]}));

    decoded_picture colours;
    decoded_picture_sink colour_sink(colours);
    ASSERT_TRUE(decode_bytes(bmp_decode, read_bytes(bmp_fixture("topdown_v5_32_alpha.bmp")), colour_sink).ok());
    EXPECT_EQ(rgba_bytes(colours), read_bytes(bmp_fixture("topdown_v5_32_alpha.rgba")));
}

}  // namespace
