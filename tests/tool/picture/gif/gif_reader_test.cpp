// GIF pictures of other encoders (Pillow, ImageMagick) decode to what ImageMagick shows of
// them: the first frame as an indexed picture, every frame composed as -coalesce composes it;
// damaged, hostile and oversized files are refused with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tool/core/error_codes.h"
#include "tool/picture/decoded/decoded_picture_sink.h"
#include "tool/picture/gif/gif_reader.h"

namespace {

std::string gif_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/gif/" + name;
}

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// The bytes as a FILE* read from memory; the bytes must outlive it.
file_handle memory_file(std::vector<std::uint8_t>& bytes)
{
    return file_handle(fmemopen(bytes.data(), bytes.size(), "rb"));
}

// Keeps what a decoder hands over and checks the sink's side of the contract: start once, then
// rows of header.width indices within 0 ... height - 1, then finish.
class kept_gif final : public picture_sink {
public:
    decode_status start(const picture_header& given) override
    {
        EXPECT_FALSE(started);
        started = true;
        header = given;
        indices.assign(static_cast<std::size_t>(given.width) * static_cast<std::size_t>(given.height), 0);
        rows_given.assign(static_cast<std::size_t>(given.height), 0);
        return refusal;
    }
    bool wants_rows() const override { return rows_wanted; }
    void put_indices(int y, const std::uint8_t* row) override
    {
        ASSERT_TRUE(started && !finished);
        ASSERT_TRUE(y >= 0 && y < header.height) << y;
        ++rows_given[static_cast<std::size_t>(y)];
        std::copy(row, row + header.width, indices.begin() + static_cast<std::ptrdiff_t>(y) * header.width);
    }
    void put_colours(int, const rgba_pixel*) override { ADD_FAILURE() << "a GIF gives indices"; }
    decode_status finish() override
    {
        finished = true;
        return {};
    }
    rgba_pixel colour(std::size_t pixel) const { return header.palette[indices[pixel]]; }

    decode_status refusal;
    bool rows_wanted = true;
    bool started = false;
    bool finished = false;
    picture_header header;
    std::vector<std::uint8_t> indices;
    std::vector<int> rows_given;
};

decode_status decode_fixture(const std::string& name, picture_sink& sink)
{
    const file_handle file(std::fopen(gif_fixture(name).c_str(), "rb"));
    if (file == nullptr)
        return {FILE_OPEN_ERROR, name};
    return gif_decode(file.get(), sink);
}

// Every frame gif_decode_frames hands out, copied.
struct kept_frames {
    std::vector<gif_frame> frames;  // canvas emptied: it is valid only during the call
    std::vector<std::vector<rgba_pixel>> canvases;
    decode_status status;
};

kept_frames frames_of(std::FILE* file)
{
    kept_frames kept;
    kept.status = gif_decode_frames(file, [&](const gif_frame& frame) {
        kept.canvases.emplace_back(frame.canvas.begin(), frame.canvas.end());
        kept.frames.push_back(frame);
        kept.frames.back().canvas = {};
        return decode_status{};
    });
    return kept;
}

kept_frames frames_of_fixture(const std::string& name)
{
    const file_handle file(std::fopen(gif_fixture(name).c_str(), "rb"));
    if (file == nullptr) {
        kept_frames none;
        none.status = {FILE_OPEN_ERROR, name};
        return none;
    }
    return frames_of(file.get());
}

// Expects colour to be ImageMagick's pixel (four bytes): the same alpha, and the same colour
// where the pixel is not fully transparent.
::testing::AssertionResult like_magick(rgba_pixel colour, const std::uint8_t* magick)
{
    if (colour.a == magick[3] && (magick[3] == 0 || (colour.r == magick[0] && colour.g == magick[1] && colour.b == magick[2])))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ours " << int{colour.r} << "," << int{colour.g} << "," << int{colour.b}
                                         << "," << int{colour.a} << " ImageMagick's " << int{magick[0]} << ","
                                         << int{magick[1]} << "," << int{magick[2]} << "," << int{magick[3]};
}

// A GIF89a file: a width x height screen with a global colour map of black and white (or none)
// and background index 0, then the records.
std::vector<std::uint8_t> gif_file(int width, int height, bool global_map, const std::vector<std::uint8_t>& records)
{
    const std::uint8_t screen[13] = {'G', 'I', 'F', '8', '9', 'a',
                                     static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                     static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
                                     static_cast<std::uint8_t>(global_map ? 0x80 : 0), 0, 0};
    const std::uint8_t black_and_white[6] = {0, 0, 0, 255, 255, 255};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(sizeof screen + sizeof black_and_white + records.size());
    bytes.insert(bytes.end(), std::begin(screen), std::end(screen));
    if (global_map)
        bytes.insert(bytes.end(), std::begin(black_and_white), std::end(black_and_white));
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

// A 1 x 1 frame at (0, 0) of index 0: LZW minimum code size 2, then the codes clear (4), 0 and
// end (5) of 3 bits each, packed from the low bit on.
const std::vector<std::uint8_t> one_pixel_frame = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
constexpr std::uint8_t trailer = 0x3B;

std::vector<std::uint8_t> with_trailer(std::vector<std::uint8_t> records)
{
    records.push_back(trailer);
    return records;
}

// The frame records repeated count times, then the trailer.
std::vector<std::uint8_t> frames_times(int count)
{
    std::vector<std::uint8_t> records;
    for (int i = 0; i < count; ++i)
        records.insert(records.end(), one_pixel_frame.begin(), one_pixel_frame.end());
    return with_trailer(records);
}

// ---------------------------------------------------------------------------------------------

TEST(GifSignature, OnlyTheTwoVersions)
{
    const struct {
        const char* bytes;
        std::size_t count;
        bool gif;
    } cases[] = {{"GIF87a", 6, true}, {"GIF89a...", 9, true}, {"GIF88a", 6, false},
                 {"GIF89", 5, false}, {"gif89a", 6, false},   {"\x89PNG\r\n", 6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(gif_signature(reinterpret_cast<const std::uint8_t*>(c.bytes), c.count), c.gif) << c.bytes;
}

struct still_case {
    const char* name;
    int width;
    int height;
    int palette_entries;  // 0: not checked
};

void PrintTo(const still_case& c, std::ostream* out)
{
    *out << c.name;
}

class GifFirstFrame : public ::testing::TestWithParam<still_case> {};

// The first frame's colours (through the palette, its transparent entry alpha 0) are what
// ImageMagick shows on the screen, every row given once or more.
TEST_P(GifFirstFrame, ShowsWhatImageMagickShows)
{
    const still_case& c = GetParam();
    kept_gif sink;
    const decode_status status = decode_fixture(std::string(c.name) + ".gif", sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_TRUE(sink.finished);
    EXPECT_STREQ(sink.header.format, "GIF");
    EXPECT_TRUE(sink.header.indexed);
    ASSERT_EQ(sink.header.width, c.width);
    ASSERT_EQ(sink.header.height, c.height);
    EXPECT_EQ(sink.header.file_width, c.width);
    EXPECT_EQ(sink.header.file_height, c.height);
    if (c.palette_entries != 0) {
        EXPECT_EQ(sink.header.palette_entries, c.palette_entries);
    }
    for (int y = 0; y < c.height; ++y)
        EXPECT_GE(sink.rows_given[static_cast<std::size_t>(y)], 1) << "row " << y;
    const std::vector<std::uint8_t> magick = read_bytes(gif_fixture(std::string(c.name) + ".rgba"));
    const std::size_t pixels = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    ASSERT_GE(magick.size(), 4 * pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        ASSERT_TRUE(like_magick(sink.colour(i), magick.data() + 4 * i)) << c.name << " pixel " << i % c.width << ","
                                                                         << i / c.width;
}

// plain: the global map; transparent: index 3 of a graphics control extension; interlaced
// (11 rows: passes of unequal length); local_map: a local map over a different global one; the
// animations' first frames: a frame smaller than the screen, its transparent index around it,
// and a full opaque one.
INSTANTIATE_TEST_SUITE_P(Fixtures, GifFirstFrame,
                         ::testing::Values(still_case{"pillow_plain", 13, 9, 16},
                                           still_case{"pillow_transparent", 11, 7, 8},
                                           still_case{"magick_interlaced", 17, 11, 8},
                                           still_case{"local_map", 13, 9, 16},
                                           still_case{"magick_dispose2", 24, 16, 0},
                                           still_case{"magick_dispose3", 24, 16, 0}));

// Around a frame without a transparent index the screen takes the background index (1 in
// this file), whose colour is the global map's; inside, the frame shows what ImageMagick shows.
TEST(GifFirstFrame, ScreenAroundAnOpaqueFrameIsTheBackgroundIndex)
{
    kept_gif sink;
    const decode_status status = decode_fixture("magick_offset_opaque.gif", sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    ASSERT_EQ(sink.header.width, 9);
    ASSERT_EQ(sink.header.height, 6);
    EXPECT_EQ(sink.header.palette_entries, 4);
    const std::vector<std::uint8_t> magick = read_bytes(gif_fixture("magick_offset_opaque.rgba"));
    ASSERT_EQ(magick.size(), 9u * 6u * 4u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 9 + x);
            if (x >= 2 && x < 7 && y >= 1 && y < 4) {
                EXPECT_TRUE(like_magick(sink.colour(i), magick.data() + 4 * i)) << x << "," << y;
            } else {
                EXPECT_EQ(sink.indices[i], 1) << x << "," << y;
            }
        }
}

// The sink that keeps whole pictures takes the interlaced picture's rows as they come.
TEST(GifFirstFrame, InterlacedIntoTheKeepingSink)
{
    decoded_picture picture;
    decoded_picture_sink sink(picture);
    const decode_status status = decode_fixture("magick_interlaced.gif", sink);
    ASSERT_TRUE(status.ok()) << status.reason;
    ASSERT_EQ(picture.rows, 11);
    const std::vector<std::uint8_t> magick = read_bytes(gif_fixture("magick_interlaced.rgba"));
    ASSERT_EQ(magick.size(), picture.pixels.size() * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        ASSERT_TRUE(like_magick(picture.exact_palette[picture.pixels[i]], magick.data() + 4 * i)) << "pixel " << i;
}

TEST(GifFirstFrame, SinkRefusalAndNoRowsWanted)
{
    kept_gif refusing;
    refusing.refusal = {GENERIC_MEMORY_NOT_AVAILABLE, "No room."};
    const decode_status refused = decode_fixture("pillow_plain.gif", refusing);
    EXPECT_EQ(refused.code, GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(refused.reason, "No room.");
    EXPECT_FALSE(refusing.finished);

    kept_gif size_only;
    size_only.rows_wanted = false;
    EXPECT_TRUE(decode_fixture("pillow_plain.gif", size_only).ok());
    EXPECT_EQ(size_only.header.width, 13);
    EXPECT_EQ(std::count(size_only.rows_given.begin(), size_only.rows_given.end(), 0), 9);
    EXPECT_FALSE(size_only.finished);
}

struct animation_case {
    const char* name;
    std::vector<int> delays;
};

void PrintTo(const animation_case& c, std::ostream* out)
{
    *out << c.name;
}

class GifFrames : public ::testing::TestWithParam<animation_case> {};

// Every composed frame is ImageMagick's -coalesce frame, with the file's delay.
TEST_P(GifFrames, ComposedAsImageMagickCoalesces)
{
    const animation_case& c = GetParam();
    const kept_frames kept = frames_of_fixture(std::string(c.name) + ".gif");
    ASSERT_TRUE(kept.status.ok()) << kept.status.reason;
    ASSERT_EQ(kept.frames.size(), c.delays.size());
    const std::vector<std::uint8_t> magick = read_bytes(gif_fixture(std::string(c.name) + ".rgba"));
    constexpr std::size_t pixels = 24 * 16;
    ASSERT_EQ(magick.size(), 4 * pixels * c.delays.size());
    for (std::size_t f = 0; f < kept.frames.size(); ++f) {
        EXPECT_EQ(kept.frames[f].number, static_cast<int>(f));
        EXPECT_EQ(kept.frames[f].delay, c.delays[f]) << "frame " << f;
        EXPECT_EQ(kept.frames[f].width, 24);
        EXPECT_EQ(kept.frames[f].height, 16);
        ASSERT_EQ(kept.canvases[f].size(), pixels);
        for (std::size_t i = 0; i < pixels; ++i)
            ASSERT_TRUE(like_magick(kept.canvases[f][i], magick.data() + 4 * (f * pixels + i)))
                << c.name << " frame " << f << " pixel " << i % 24 << "," << i / 24;
    }
}

// dispose2: frames smaller than the screen, the last past its right edge, each cleared to
// transparent before the next; dispose3: an opaque frame kept, then frames put back to it.
INSTANTIATE_TEST_SUITE_P(Fixtures, GifFrames,
                         ::testing::Values(animation_case{"magick_dispose2", {7, 12, 30}},
                                           animation_case{"magick_dispose3", {5, 9, 11}}));

// A still picture is one frame; a file without trailer ends after its last whole frame.
TEST(GifFrames, StillPictureAndMissingTrailer)
{
    const kept_frames still = frames_of_fixture("pillow_transparent.gif");
    ASSERT_TRUE(still.status.ok()) << still.status.reason;
    ASSERT_EQ(still.frames.size(), 1u);
    EXPECT_EQ(still.frames[0].delay, 0);

    std::vector<std::uint8_t> bytes = gif_file(1, 1, true, one_pixel_frame);
    const file_handle file = memory_file(bytes);
    const kept_frames kept = frames_of(file.get());
    ASSERT_TRUE(kept.status.ok()) << kept.status.reason;
    ASSERT_EQ(kept.frames.size(), 1u);
    EXPECT_EQ(kept.canvases[0][0], (rgba_pixel{0, 0, 0, 255}));

    std::vector<std::uint8_t> again = bytes;
    const file_handle first = memory_file(again);
    kept_gif sink;
    EXPECT_TRUE(gif_decode(first.get(), sink).ok());
}

// 1024 frames are handed out; one more is refused after them.
TEST(GifFrames, AtMost1024Frames)
{
    for (const int count : {gif_frames_most, gif_frames_most + 1}) {
        std::vector<std::uint8_t> bytes = gif_file(1, 1, true, frames_times(count));
        const file_handle file = memory_file(bytes);
        int given = 0;
        const decode_status status = gif_decode_frames(file.get(), [&](const gif_frame&) {
            ++given;
            return decode_status{};
        });
        EXPECT_EQ(given, gif_frames_most);
        if (count == gif_frames_most) {
            EXPECT_TRUE(status.ok()) << status.reason;
        } else {
            EXPECT_EQ(status.code, PICTURE_FILE_BROKEN);
            EXPECT_EQ(status.reason, "The animation has more than 1024 frames, more than are read.");
        }
    }
}

TEST(GifFrames, TakeRefusalStops)
{
    const file_handle file(std::fopen(gif_fixture("magick_dispose2.gif").c_str(), "rb"));
    ASSERT_NE(file, nullptr);
    int given = 0;
    const decode_status status = gif_decode_frames(file.get(), [&](const gif_frame&) {
        ++given;
        return decode_status{GENERIC_MEMORY_NOT_AVAILABLE, "Enough."};
    });
    EXPECT_EQ(given, 1);
    EXPECT_EQ(status.code, GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(status.reason, "Enough.");
}

struct refused_case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int code;
    const char* reason;
    bool sink_started = false;  // refused inside the picture data, after the sink's start
};

void PrintTo(const refused_case& c, std::ostream* out)
{
    *out << c.what;
}

class GifRefused : public ::testing::TestWithParam<refused_case> {};

// Both routines refuse the file with the same reason, before take sees a frame and, unless the
// refusal comes from the picture data, before the sink's start.
TEST_P(GifRefused, WithItsReason)
{
    refused_case c = GetParam();
    if (c.bytes.empty())
        c.bytes = read_bytes(gif_fixture(c.what));
    ASSERT_FALSE(c.bytes.empty());
    std::vector<std::uint8_t> copy = c.bytes;
    const file_handle file = memory_file(c.bytes);
    kept_gif sink;
    const decode_status first = gif_decode(file.get(), sink);
    EXPECT_EQ(first.code, c.code);
    EXPECT_EQ(first.reason, c.reason);

    const file_handle again = memory_file(copy);
    const kept_frames kept = frames_of(again.get());
    EXPECT_EQ(kept.status.code, c.code);
    EXPECT_EQ(kept.status.reason, c.reason);
    EXPECT_TRUE(kept.frames.empty());
    EXPECT_EQ(sink.started, c.sink_started);
}

// A 2 x 2 frame whose codes are clear (4) and end (5): the data ends before its pixels.
const std::vector<std::uint8_t> empty_codes_frame = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0x2C, 0};

// The screen claiming 65535 x 65535 pixels from 28 bytes: refused on its size before anything
// of that size is made (a canvas that size would not fit in memory, let alone come back
// at once).
INSTANTIATE_TEST_SUITE_P(
    Cases, GifRefused,
    ::testing::Values(
        refused_case{"truncated.gif", {}, PICTURE_FILE_BROKEN, "Truncated: the file ends inside its picture data.", true},
        refused_case{"screen_cut", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1}, PICTURE_FILE_BROKEN,
                     "Truncated: the file ends inside its picture data."},
        refused_case{"not_gif", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 0}, PICTURE_FILE_BROKEN,
                     "Damaged: Data is not in GIF format."},
        refused_case{"trailer_only", gif_file(4, 4, true, {trailer}), PICTURE_FILE_BROKEN,
                     "Damaged: the file holds no picture."},
        refused_case{"screen_only", gif_file(4, 4, true, {}), PICTURE_FILE_BROKEN, "Damaged: the file holds no picture."},
        refused_case{"unknown_record", gif_file(4, 4, true, {0x55, trailer}), PICTURE_FILE_BROKEN,
                     "Damaged: Wrong record type detected."},
        refused_case{"no_colour_map", gif_file(1, 1, false, with_trailer(one_pixel_frame)), PICTURE_FILE_BROKEN,
                     "Damaged: Neither global nor local color map."},
        refused_case{"codes_end_early", gif_file(2, 2, true, with_trailer(empty_codes_frame)), PICTURE_FILE_BROKEN,
                     "Damaged: Image EOF detected before image complete.", true},
        refused_case{"screen_65535", gif_file(65535, 65535, true, with_trailer(one_pixel_frame)), PICTURE_FILE_BROKEN,
                     "The picture is 65535 x 65535 pixels, more than the 30000 x 30000 and 400 megapixels read."},
        refused_case{"screen_0", gif_file(0, 1, true, with_trailer(one_pixel_frame)), PICTURE_FILE_BROKEN,
                     "Damaged: the file gives a size of 0 x 1 pixels."}));

}  // namespace
