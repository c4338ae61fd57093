// WebP pictures of Pillow and ImageMagick decode to the pixels Pillow gives; the scaler is used
// when the sink wants a picture at most half the size; truncated, damaged and oversized files
// are refused with their reasons.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/file_bytes.h"
#include "tests/tool/picture/decoded/recording_sink.h"
#include "tool/core/error_codes.h"
#include "tool/picture/webp/webp_reader.h"

namespace {

std::string webp_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/webp/" + name;
}

struct fixture_case {
    const char* name;
    int tolerance;  // per component: lossy pictures (Pillow decodes with the same libwebp: 0 seen)
};

void PrintTo(const fixture_case& c, std::ostream* out)
{
    *out << c.name;
}

class webp_fixture_test : public testing::TestWithParam<fixture_case> {};

TEST_P(webp_fixture_test, decodes_like_pillow)
{
    const fixture_case& c = GetParam();
    recording_sink sink;
    const decode_status status = decode_bytes(webp_decode, read_bytes(webp_fixture(c.name) + ".webp"), sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_STREQ(sink.header.format, "WebP");
    ASSERT_EQ(sink.header.width, 21);
    ASSERT_EQ(sink.header.height, 14);
    EXPECT_EQ(sink.header.file_width, 21);
    EXPECT_EQ(sink.header.file_height, 14);
    EXPECT_FALSE(sink.header.indexed);
    EXPECT_TRUE(sink.every_row_once());
    EXPECT_TRUE(sink.finished);
    const std::vector<std::uint8_t> rgba = read_bytes(webp_fixture(c.name) + ".rgba");
    ASSERT_EQ(rgba.size(), sink.colours.size() * 4);
    for (std::size_t i = 0; i < sink.colours.size(); ++i) {
        const rgba_pixel p = sink.colours[i];
        const std::uint8_t got[4] = {p.r, p.g, p.b, p.a};
        for (int k = 0; k < 4; ++k)
            ASSERT_LE(std::abs(got[k] - rgba[4 * i + k]), c.tolerance) << "pixel " << i % 21 << "," << i / 21;
    }
}

INSTANTIATE_TEST_SUITE_P(encoders, webp_fixture_test,
                         testing::Values(fixture_case{"pillow_lossy", 2}, fixture_case{"magick_lossy", 2},
                                         fixture_case{"pillow_alpha_lossy", 2}, fixture_case{"pillow_lossless", 0},
                                         fixture_case{"pillow_alpha_lossless", 0},
                                         // the first frame, composed on the transparent canvas
                                         fixture_case{"pillow_anim", 0}));

// The alpha fixtures are transparent in their first three columns and opaque elsewhere not.
TEST(webp_reader, keeps_alpha_unpremultiplied)
{
    recording_sink sink;
    ASSERT_TRUE(decode_bytes(webp_decode, read_bytes(webp_fixture("pillow_alpha_lossless.webp")), sink).ok());
    EXPECT_EQ(sink.colours[0].a, 0);
    const rgba_pixel p = sink.colours[5 * 21 + 4];  // alpha 4 * 12 + 5 * 4 = 68, colour (73, 98, 120)
    EXPECT_EQ(p, (rgba_pixel{73, 98, 120, 68}));
}

struct size_case {
    int width, height;    // the file's
    int wanted_width, wanted_height;
    int width_out, height_out;
};

void PrintTo(const size_case& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " wanting " << c.wanted_width << "x" << c.wanted_height;
}

class webp_size_test : public testing::TestWithParam<size_case> {};

TEST_P(webp_size_test, delivered_size)
{
    const size_case& c = GetParam();
    const picture_size got = webp_delivered_size(c.width, c.height, {c.wanted_width, c.wanted_height});
    EXPECT_EQ(got.width, c.width_out);
    EXPECT_EQ(got.height, c.height_out);
}

INSTANTIATE_TEST_SUITE_P(
    rule, webp_size_test,
    testing::Values(size_case{96, 64, 96, 64, 96, 64},   // the whole size
                    size_case{96, 64, 49, 32, 96, 64},   // not half in one direction: unscaled
                    size_case{96, 64, 48, 32, 48, 32},   // exactly half
                    size_case{96, 64, 24, 16, 24, 16},   // the aspect kept exactly
                    size_case{96, 64, 30, 10, 30, 20},   // the width needs more: height 64 * 30 / 96
                    size_case{96, 64, 10, 30, 45, 30},   // the height needs more: width 96 * 30 / 64
                    size_case{97, 63, 20, 13, 21, 13},   // rounded up: 97 * 13 / 63 = 20.02
                    size_case{5000, 3, 1, 1, 1667, 1},   // 5000 / 3 rounded up
                    size_case{96, 64, 0, -5, 2, 1}));    // a nonsense wish: taken as 1 x 1

// A sink that wants a quarter of the size gets it from libwebp's scaler: the file's size in
// file_width and file_height, and each pixel close to the mean of the 4 x 4 block it stands for.
TEST(webp_reader, scales_when_the_sink_wants_less)
{
    const std::vector<std::uint8_t> bytes = read_bytes(webp_fixture("pillow_smooth.webp"));
    recording_sink full;
    ASSERT_TRUE(decode_bytes(webp_decode, bytes, full).ok());
    ASSERT_EQ(full.header.width, 96);
    ASSERT_EQ(full.header.height, 64);
    recording_sink small;
    small.wanted = {24, 15};
    const decode_status status = decode_bytes(webp_decode, bytes, small);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(small.header.width, 24);
    EXPECT_EQ(small.header.height, 16);
    EXPECT_EQ(small.header.file_width, 96);
    EXPECT_EQ(small.header.file_height, 64);
    EXPECT_TRUE(small.every_row_once());
    int worst = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            int mean[3] = {};
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const rgba_pixel p = full.colours[static_cast<std::size_t>((4 * y + dy) * 96 + 4 * x + dx)];
                    mean[0] += p.r;
                    mean[1] += p.g;
                    mean[2] += p.b;
                }
            const rgba_pixel q = small.colours[static_cast<std::size_t>(y * 24 + x)];
            worst = std::max({worst, std::abs(q.r - mean[0] / 16), std::abs(q.g - mean[1] / 16),
                              std::abs(q.b - mean[2] / 16)});
            EXPECT_EQ(q.a, 255);
        }
    }
    EXPECT_LE(worst, 8);
    // Less than half in only one direction: the file's own size.
    recording_sink near;
    near.wanted = {24, 40};
    ASSERT_TRUE(decode_bytes(webp_decode, bytes, near).ok());
    EXPECT_EQ(near.header.width, 96);
    EXPECT_EQ(near.header.height, 64);
    EXPECT_EQ(near.colours, full.colours);
}

struct broken_case {
    const char* name;
    std::size_t keep;    // bytes kept (0: all)
    std::size_t change;  // a byte flipped (0: none)
    const char* reason;
};

void PrintTo(const broken_case& c, std::ostream* out)
{
    *out << c.name << " " << c.keep << " " << c.change;
}

class webp_broken_test : public testing::TestWithParam<broken_case> {};

TEST_P(webp_broken_test, refuses)
{
    const broken_case& c = GetParam();
    std::vector<std::uint8_t> bytes = read_bytes(webp_fixture(c.name));
    ASSERT_GT(bytes.size(), std::max(c.keep, c.change));
    if (c.keep > 0)
        bytes.resize(c.keep);
    if (c.change > 0)
        bytes[c.change] ^= 0xff;
    recording_sink sink;
    const decode_status status = decode_bytes(webp_decode, bytes, sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, c.reason);
    EXPECT_FALSE(sink.finished);
}

const char* const truncated = "Truncated: the file ends inside its picture data.";
const char* const invalid = "Damaged: the bitstream is invalid.";

// Offsets: a simple file is RIFF (12 bytes), then the chunk "VP8 " or "VP8L" and its size (8);
// VP8 data begins with 3 bytes of frame tag and the start code 9d 01 2a, VP8L data with 0x2f.
// The animation: VP8X (18 bytes), ANIM (14), ANMF (8 and 16 of frame header), then VP8L (8).
INSTANTIATE_TEST_SUITE_P(
    fixtures, webp_broken_test,
    testing::Values(broken_case{"pillow_lossy.webp", 150, 0, truncated},
                    broken_case{"pillow_lossless.webp", 100, 0, truncated},
                    broken_case{"pillow_alpha_lossy.webp", 200, 0, truncated},
                    broken_case{"pillow_anim.webp", 600, 0, truncated},
                    broken_case{"pillow_lossy.webp", 16, 0, truncated},
                    broken_case{"pillow_lossy.webp", 0, 24, invalid},
                    broken_case{"pillow_lossless.webp", 0, 20, invalid},
                    broken_case{"pillow_lossy.webp", 0, 8, "Damaged: the file does not begin with a WebP header."},
                    // The animation: the first frame's VP8L signature (76), a byte inside its data (90).
                    broken_case{"pillow_anim.webp", 0, 76, "Damaged: the animation's chunks are invalid."},
                    broken_case{"pillow_anim.webp", 0, 90,
                                "Damaged: the first frame of the animation could not be decoded."}));

TEST(webp_reader, refuses_an_empty_file)
{
    recording_sink sink;
    EXPECT_EQ(decode_bytes(webp_decode, {}, sink).reason, "Damaged: the file does not begin with a WebP header.");
}

// More than 64 MB is refused before libwebp sees it (a sparse file: nothing is written).
TEST(webp_reader, refuses_a_file_beyond_64_mb)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const file_handle owner{file};
    ASSERT_EQ(std::fwrite("RIFF\xf0\xff\xff\x03WEBPVP8 ", 1, 16, file), 16u);
    ASSERT_EQ(ftruncate(fileno(file), (std::int64_t{64} << 20) + 1), 0);
    std::rewind(file);
    recording_sink sink;
    const decode_status status = webp_decode(file, sink);
    EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
    EXPECT_EQ(status.reason, "The file is larger than the 64 MB read.");
    EXPECT_FALSE(sink.started);
}

TEST(webp_reader, follows_the_sink)
{
    recording_sink size_only;
    size_only.keep_rows = false;
    EXPECT_TRUE(decode_bytes(webp_decode, read_bytes(webp_fixture("pillow_lossy.webp")), size_only).ok());
    EXPECT_TRUE(size_only.order.empty());
    EXPECT_FALSE(size_only.finished);
}

TEST(webp_reader, signature)
{
    const std::vector<std::uint8_t> file = read_bytes(webp_fixture("pillow_lossless.webp"));
    EXPECT_TRUE(webp_signature(file.data(), file.size()));
    EXPECT_TRUE(webp_signature(file.data(), 12));
    EXPECT_FALSE(webp_signature(file.data(), 11));
    std::vector<std::uint8_t> bytes = file;
    bytes[11] = 'Q';
    EXPECT_FALSE(webp_signature(bytes.data(), bytes.size()));
    bytes = file;
    bytes[0] = 'X';
    EXPECT_FALSE(webp_signature(bytes.data(), bytes.size()));
    EXPECT_FALSE(webp_signature(nullptr, 0));
}

}  // namespace
