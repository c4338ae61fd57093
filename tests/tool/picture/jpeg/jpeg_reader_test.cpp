// JPEG files of other encoders (Pillow, ImageMagick) decode to the pixels Pillow decodes from
// them, scaled and oriented as asked; cut, damaged and hostile files are refused with their
// reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tool/core/error_codes.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/decoded/decoded_picture_sink.h"
#include "tool/picture/jpeg/jpeg_reader.h"
#include "tests/tool/picture/decoded/recording_sink.h"

namespace {

std::string jpeg_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/jpeg/" + name;
}

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Decodes bytes into sink.
decode_status decode_bytes(const std::vector<std::uint8_t>& bytes, picture_sink& sink)
{
    return decode_bytes(jpeg_decode, bytes, sink);
}

// A sink that keeps the header and the rows and says which calls it saw: smallest_wanted
// answers wanted (the file's size when wanted is 0 x 0); wants_rows answers rows_wanted.
class recording_sink final : public picture_sink {
public:
    picture_size wanted{};
    bool rows_wanted = true;
    bool keep_pixels = true;  // false: rows are counted, not kept
    mutable int asked = 0;
    mutable int asked_width = 0;
    mutable int asked_height = 0;
    mutable picture_orientation asked_orientation = picture_orientation::upright;
    int starts = 0;
    int finishes = 0;
    picture_header header;
    std::vector<rgba_pixel> pixels;
    std::vector<int> rows_given;  // how often each row came

    picture_size smallest_wanted(int width, int height, picture_orientation orientation) const override
    {
        ++asked;
        asked_width = width;
        asked_height = height;
        asked_orientation = orientation;
        return wanted.width > 0 ? wanted : picture_size{width, height};
    }
    decode_status start(const picture_header& h) override
    {
        ++starts;
        header = h;
        if (keep_pixels)
            pixels.assign(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height),
                          rgba_pixel{});
        rows_given.assign(static_cast<std::size_t>(h.height), 0);
        return {};
    }
    bool wants_rows() const override { return rows_wanted; }
    void put_indices(int, const std::uint8_t*) override { ADD_FAILURE() << "indices from a JPEG"; }
    void put_colours(int y, const rgba_pixel* colours) override
    {
        ASSERT_GE(y, 0);
        ASSERT_LT(y, header.height);
        ++rows_given[static_cast<std::size_t>(y)];
        if (keep_pixels)
            std::copy(colours, colours + header.width,
                      pixels.begin() + static_cast<std::ptrdiff_t>(y) * header.width);
    }
    decode_status finish() override
    {
        ++finishes;
        return {};
    }
};

// A binary PPM (P6, maxval 255) as written by Pillow.
struct ppm_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

ppm_picture read_ppm(const std::string& path)
{
    ppm_picture picture;
    const std::vector<std::uint8_t> bytes = read_bytes(path);
    int maxval = 0;
    int used = 0;
    const std::string text(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 40)));
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maxval, &used) != 3 ||
        maxval != 255)
        return {};
    picture.rgb.assign(bytes.begin() + used + 1, bytes.end());
    if (picture.rgb.size() !=
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3)
        return {};
    return picture;
}

// Pillow links the same libjpeg-turbo, but another build may choose another IDCT or
// upsampling: every component may differ from Pillow's by this many levels.
constexpr int tolerance = 3;

void expect_like_ppm(const std::vector<rgba_pixel>& pixels, int width, int height,
                     const std::string& ppm_path)
{
    const ppm_picture expected = read_ppm(ppm_path);
    ASSERT_GT(expected.width, 0) << ppm_path;
    ASSERT_EQ(width, expected.width);
    ASSERT_EQ(height, expected.height);
    ASSERT_EQ(pixels.size() * 3, expected.rgb.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const rgba_pixel p = pixels[i];
        const std::uint8_t* q = expected.rgb.data() + 3 * i;
        ASSERT_EQ(p.a, 255) << "pixel " << i;
        ASSERT_LE(std::abs(p.r - q[0]), tolerance) << "pixel " << i % width << "," << i / width;
        ASSERT_LE(std::abs(p.g - q[1]), tolerance) << "pixel " << i % width << "," << i / width;
        ASSERT_LE(std::abs(p.b - q[2]), tolerance) << "pixel " << i % width << "," << i / width;
    }
}

struct fixture_case {
    const char* name;
    picture_orientation orientation;
    bool grey;
};

void PrintTo(const fixture_case& c, std::ostream* out)
{
    *out << c.name;
}

class jpeg_fixture_test : public ::testing::TestWithParam<fixture_case> {};

// Every kind decodes whole to Pillow's pixels, turned upright by the picture sink; the header
// says the file's size and orientation, and every row comes once.
TEST_P(jpeg_fixture_test, decodes_like_pillow)
{
    const fixture_case& c = GetParam();
    const std::string path = jpeg_fixture(std::string(c.name) + ".jpg");
    file_ptr file(std::fopen(path.c_str(), "rb"));
    ASSERT_NE(file, nullptr) << path;
    recording_sink recorded;
    const decode_status status = jpeg_decode(file.get(), recorded);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_STREQ(recorded.header.format, "JPEG");
    EXPECT_EQ(recorded.header.width, 24);
    EXPECT_EQ(recorded.header.height, 16);
    EXPECT_EQ(recorded.header.file_width, 24);
    EXPECT_EQ(recorded.header.file_height, 16);
    EXPECT_FALSE(recorded.header.indexed);
    EXPECT_EQ(recorded.header.orientation, c.orientation);
    EXPECT_EQ(recorded.asked_orientation, c.orientation);
    EXPECT_EQ(recorded.finishes, 1);
    EXPECT_EQ(recorded.rows_given, std::vector<int>(16, 1));
    for (const rgba_pixel& p : recorded.pixels)
        ASSERT_TRUE(!c.grey || (p.r == p.g && p.g == p.b));

    decoded_picture picture;
    decoded_picture_sink sink(picture);
    file_ptr again(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(jpeg_decode(again.get(), sink).ok());
    expect_like_ppm(picture.rgba, picture.width, picture.height, jpeg_fixture(std::string(c.name) + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(
    kinds, jpeg_fixture_test,
    ::testing::Values(fixture_case{"pillow_rgb", picture_orientation::upright, false},
                      fixture_case{"magick_progressive", picture_orientation::upright, false},
                      fixture_case{"pillow_grey", picture_orientation::upright, true},
                      fixture_case{"pillow_cmyk", picture_orientation::upright, false},
                      fixture_case{"magick_cmyk", picture_orientation::upright, false},
                      fixture_case{"pillow_exif6_ii", picture_orientation::turned_right, false},
                      fixture_case{"pillow_exif3_mm", picture_orientation::upside_down, false}));

struct orientation_case {
    const char* what;
    std::ptrdiff_t at;  // where to write from the orientation entry (tag, type, count, value)
    std::vector<std::uint8_t> bytes;
    picture_orientation orientation;
};

void PrintTo(const orientation_case& c, std::ostream* out)
{
    *out << c.what;
}

class jpeg_orientation_test : public ::testing::TestWithParam<orientation_case> {};

// The orientation entry of pillow_exif6_ii.jpg (little-endian) changed: values beyond 1 ... 8,
// another type than SHORT and a damaged TIFF header read as upright, and the file still decodes.
TEST_P(jpeg_orientation_test, reads_only_a_valid_orientation)
{
    const orientation_case& c = GetParam();
    std::vector<std::uint8_t> bytes = read_bytes(jpeg_fixture("pillow_exif6_ii.jpg"));
    const std::uint8_t entry[] = {0x12, 0x01, 0x03, 0x00};  // tag 274, type 3 (SHORT)
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(entry), std::end(entry));
    ASSERT_NE(found, bytes.end());
    std::copy(c.bytes.begin(), c.bytes.end(), found + c.at);
    recording_sink sink;
    const decode_status status = decode_bytes(bytes, sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(sink.header.orientation, c.orientation);
    EXPECT_EQ(sink.finishes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    entries, jpeg_orientation_test,
    ::testing::Values(orientation_case{"8", 8, {8, 0}, picture_orientation::turned_left},
                      orientation_case{"9", 8, {9, 0}, picture_orientation::upright},
                      orientation_case{"0", 8, {0, 0}, picture_orientation::upright},
                      orientation_case{"262 (6 in the high byte)", 8, {6, 1}, picture_orientation::upright},
                      orientation_case{"type LONG", 2, {4, 0}, picture_orientation::upright},
                      orientation_case{"byte order damaged", -10, {'X', 'X'}, picture_orientation::upright}));

// The bytes of a fixture with its frame header (SOF0 or SOF2) changed: the sample precision,
// or the height and width.
std::vector<std::uint8_t> with_frame(const char* name, int width, int height, int precision = 8)
{
    std::vector<std::uint8_t> bytes = read_bytes(jpeg_fixture(name));
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2)) {
            bytes[i + 4] = static_cast<std::uint8_t>(precision);
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            return bytes;
        }
    }
    ADD_FAILURE() << name << " has no frame header";
    return bytes;
}

struct scale_case {
    picture_size wanted;
    int width;
    int height;
};

class jpeg_scale_test : public ::testing::TestWithParam<scale_case> {};

// The largest reduction of 1/8, 1/4, 1/2 that still gives the size wanted, else full size; the
// header keeps the file's size. Read from the header alone: the sink takes no rows.
TEST_P(jpeg_scale_test, chooses_the_largest_reduction_that_holds_the_wanted_size)
{
    const scale_case& c = GetParam();
    recording_sink sink;
    sink.wanted = c.wanted;
    sink.rows_wanted = false;
    const decode_status status = decode_bytes(with_frame("pillow_rgb.jpg", 1600, 1200), sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(sink.asked, 1);
    EXPECT_EQ(sink.asked_width, 1600);
    EXPECT_EQ(sink.asked_height, 1200);
    EXPECT_EQ(sink.header.width, c.width);
    EXPECT_EQ(sink.header.height, c.height);
    EXPECT_EQ(sink.header.file_width, 1600);
    EXPECT_EQ(sink.header.file_height, 1200);
    EXPECT_EQ(sink.finishes, 0);
}

INSTANTIATE_TEST_SUITE_P(sizes, jpeg_scale_test,
                         ::testing::Values(scale_case{{100, 60}, 200, 150}, scale_case{{200, 150}, 200, 150},
                                           scale_case{{201, 10}, 400, 300}, scale_case{{10, 301}, 800, 600},
                                           scale_case{{800, 600}, 800, 600},
                                           scale_case{{1000, 1}, 1600, 1200},
                                           scale_case{{0, 0}, 1600, 1200}));

// Decoded at 1/8, the 400 x 300 scene gives the 50 x 38 rows Pillow's draft mode gives.
TEST(jpeg_reader, scaled_decode_matches_pillows_draft)
{
    recording_sink sink;
    sink.wanted = {50, 37};
    const decode_status status = decode_bytes(read_bytes(jpeg_fixture("scene400.jpg")), sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(sink.header.file_width, 400);
    EXPECT_EQ(sink.header.file_height, 300);
    EXPECT_EQ(sink.rows_given, std::vector<int>(38, 1));
    expect_like_ppm(sink.pixels, sink.header.width, sink.header.height, jpeg_fixture("scene400_8.ppm"));
}

// A sink that keeps only the size gets its header and no rows, and the decode succeeds.
TEST(jpeg_reader, sink_without_rows_gets_the_header_only)
{
    recording_sink sink;
    sink.rows_wanted = false;
    ASSERT_TRUE(decode_bytes(read_bytes(jpeg_fixture("magick_progressive.jpg")), sink).ok());
    EXPECT_EQ(sink.starts, 1);
    EXPECT_EQ(sink.header.width, 24);
    EXPECT_EQ(sink.rows_given, std::vector<int>(16, 0));
    EXPECT_EQ(sink.finishes, 0);
}

std::vector<std::uint8_t> cut(const char* name, std::size_t keep)
{
    std::vector<std::uint8_t> bytes = read_bytes(jpeg_fixture(name));
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> bytes_of(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

struct refusal_case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int code;
    const char* reason;
};

void PrintTo(const refusal_case& c, std::ostream* out)
{
    *out << c.what;
}

class jpeg_refusal_test : public ::testing::TestWithParam<refusal_case> {};

// Refused with the reason said where the decoder refuses; the header is given to the sink only
// once the file passed the checks that come before decoding.
TEST_P(jpeg_refusal_test, refuses_with_its_reason)
{
    const refusal_case& c = GetParam();
    recording_sink sink;
    const decode_status status = decode_bytes(c.bytes, sink);
    EXPECT_EQ(status.code, c.code) << c.what;
    EXPECT_EQ(status.reason, c.reason) << c.what;
    EXPECT_EQ(sink.finishes, 0);
}

const char* const truncated = "Truncated: the file ends inside its picture data.";
const char* const premature_end = "Damaged: Corrupt JPEG data: premature end of data segment.";

// The first keep bytes of a fixture and an end-of-image marker.
std::vector<std::uint8_t> cut_and_ended(const char* name, std::size_t keep)
{
    std::vector<std::uint8_t> bytes = cut(name, keep);
    bytes.insert(bytes.end(), {0xff, 0xd9});
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    files, jpeg_refusal_test,
    ::testing::Values(
        refusal_case{"baseline cut in its rows", cut("pillow_rgb.jpg", 700), PICTURE_FILE_BROKEN, truncated},
        refusal_case{"progressive cut in its scans", cut("magick_progressive.jpg", 600), PICTURE_FILE_BROKEN,
                     truncated},
        refusal_case{"cut in its tables", cut("pillow_rgb.jpg", 100), PICTURE_FILE_BROKEN, truncated},
        refusal_case{"CMYK without its last bytes", cut("pillow_cmyk.jpg", 810), PICTURE_FILE_BROKEN,
                     truncated},
        refusal_case{"baseline cut in its rows, then ended", cut_and_ended("pillow_rgb.jpg", 700),
                     PICTURE_FILE_BROKEN, premature_end},
        refusal_case{"empty", {}, PICTURE_FILE_BROKEN, "Damaged: Empty input file."},
        refusal_case{"garbage after the signature",
                     bytes_of({0xff, 0xd8, 0xff, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x00}),
                     PICTURE_FILE_BROKEN, "Damaged: Unsupported marker type 0x12."},
        refusal_case{"no signature", bytes_of({0x89, 'P', 'N', 'G', 13, 10, 26, 10}), PICTURE_FILE_BROKEN,
                     "Damaged: Not a JPEG file: starts with 0x89 0x50."},
        refusal_case{"zero width", with_frame("pillow_rgb.jpg", 0, 16), PICTURE_FILE_BROKEN,
                     "Damaged: Empty JPEG image (DNL not supported)."},
        refusal_case{"12-bit samples", with_frame("pillow_rgb.jpg", 24, 16, 12), PICTURE_FILE_BROKEN,
                     "A JPEG kind not read: 12-bit samples."},
        refusal_case{
            "60000 x 60000 beyond the budget", with_frame("pillow_rgb.jpg", 60000, 60000),
            PICTURE_FILE_BROKEN,
            "The picture is 60000 x 60000 pixels, more than the 30000 x 30000 and 400 megapixels read."},
        // 20000 x 15000 at 4:2:0: 2500 x 1875 luma blocks and twice 1250 x 938 chroma blocks of
        // 128 bytes, 859 MB.
        refusal_case{
            "progressive beyond the memory cap", with_frame("magick_progressive.jpg", 20000, 15000),
            PICTURE_FILE_BROKEN,
            "Too large: this progressive JPEG needs 859 MB to decode, more than the 256 MB allowed."}));

// The refusals that come before decoding leave the sink unstarted.
TEST(jpeg_reader, budget_and_memory_refusals_come_before_the_sink_starts)
{
    for (const auto& bytes :
         {with_frame("pillow_rgb.jpg", 60000, 60000), with_frame("magick_progressive.jpg", 20000, 15000)}) {
        recording_sink sink;
        EXPECT_FALSE(decode_bytes(bytes, sink).ok());
        EXPECT_EQ(sink.starts, 0);
    }
}

// A progressive file within the cap whose scans end long before its 4000 x 3000 pixels (the
// header of the 24 x 16 file made larger) is refused before any row is given: libjpeg reads
// every scan before the first row.
TEST(jpeg_reader, progressive_scans_that_end_early_are_refused_before_the_rows)
{
    recording_sink sink;
    const decode_status status = decode_bytes(with_frame("magick_progressive.jpg", 4000, 3000), sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, premature_end);
    EXPECT_EQ(sink.rows_given, std::vector<int>(3000, 0));
}

// Coefficients that fit the cap by about 1 MB (10000 x 8912 at 4:2:0: 6 blocks of 128 bytes
// for each 16 x 16 pixels, 267360000 bytes): the file is read until its scans end early. With
// twenty 60000-byte APP1 segments beside them, which libjpeg keeps, the memory manager's cap is
// reached when the decoder starts.
TEST(jpeg_reader, memory_cap_reached_beside_the_coefficients_is_refused)
{
    std::vector<std::uint8_t> bytes = with_frame("magick_progressive.jpg", 10000, 8912);
    recording_sink fits;
    fits.keep_pixels = false;
    EXPECT_EQ(decode_bytes(bytes, fits).reason, premature_end);

    std::vector<std::uint8_t> segment = {0xff, 0xe1, 60002 >> 8, 60002 & 0xff};
    segment.resize(4 + 60000, 'x');
    for (int i = 0; i < 20; ++i)
        bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    recording_sink sink;
    sink.keep_pixels = false;
    const decode_status status = decode_bytes(bytes, sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, "Too large: this JPEG needs more than the 256 MB allowed to decode.");
    EXPECT_EQ(sink.starts, 1);
    EXPECT_EQ(sink.rows_given, std::vector<int>(8912, 0));
}

// The progressive fixture with its first scan (the DC coefficients, which decode the same
// whatever came before) given copies times more, before the end marker.
std::vector<std::uint8_t> with_many_scans(int copies)
{
    std::vector<std::uint8_t> bytes = read_bytes(jpeg_fixture("magick_progressive.jpg"));
    std::size_t first = 0;  // the first start-of-scan marker
    while (first + 1 < bytes.size() && !(bytes[first] == 0xff && bytes[first + 1] == 0xda))
        ++first;
    std::size_t end = first + 2;  // the next marker: FF not followed by 00 (a stuffed byte)
    while (end + 1 < bytes.size() && !(bytes[end] == 0xff && bytes[end + 1] != 0))
        ++end;
    const std::vector<std::uint8_t> scan(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<std::uint8_t> many(bytes.begin(), bytes.end() - 2);
    for (int i = 0; i < copies; ++i)
        many.insert(many.end(), scan.begin(), scan.end());
    many.insert(many.end(), {0xff, 0xd9});
    return many;
}

// Past 500 scans a file is refused; the same scans a few times more decode.
TEST(jpeg_reader, more_than_500_scans_are_refused)
{
    recording_sink sink;
    const decode_status status = decode_bytes(with_many_scans(500), sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, "Damaged: the file has more than 500 scans.");
    EXPECT_EQ(sink.finishes, 0);
    recording_sink few;
    const decode_status decoded = decode_bytes(with_many_scans(3), few);
    EXPECT_TRUE(decoded.ok()) << decoded.reason;
    EXPECT_EQ(few.finishes, 1);
}

TEST(jpeg_reader, signature_is_ff_d8_ff)
{
    const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xe0};
    const std::uint8_t other[] = {0xff, 0xd8, 0x00, 0xe0};
    EXPECT_TRUE(jpeg_signature(jpeg, 4));
    EXPECT_TRUE(jpeg_signature(jpeg, 3));
    EXPECT_FALSE(jpeg_signature(jpeg, 2));
    EXPECT_FALSE(jpeg_signature(other, 4));
}

}  // namespace
