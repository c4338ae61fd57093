// The GIF writer: animations read back by giflib's own decoder record by record, by our frame
// reader and by ImageMagick, frame for frame; refusals, and no partial file after a failure.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/picture/gif/gif_reader.h"
#include "tool/picture/gif/gif_writer.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// An animation to write: its frames' indices stacked top to bottom, and a palette whose 256
// colours all differ, so a colour read back names its index.
struct animation {
    int width = 0;
    int height = 0;
    int frames = 0;
    int delay = 0;
    bytes pixels;
    bytes palette;

    std::size_t frame_size() const
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    std::uint8_t index(int frame, std::size_t pixel) const
    {
        return pixels[static_cast<std::size_t>(frame) * frame_size() + pixel];
    }
    const std::uint8_t* colour(int frame, std::size_t pixel) const
    {
        return &palette[index(frame, pixel) * 3u];
    }
};

// Indices that differ from pixel to pixel, row to row and frame to frame (periods that are no
// powers of two, so a frame shifted, repeated or cut shows).
animation make_animation(int width, int height, int frames, int delay)
{
    animation a{width, height, frames, delay, {}, bytes(768)};
    a.pixels.resize(a.frame_size() * static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(f) * a.frame_size() +
                                       static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x);
                a.pixels[at] = static_cast<std::uint8_t>((x * 3 + y * 7 + f * 41) % 256);
            }
    for (int i = 0; i < 256; ++i) {
        a.palette[i * 3u] = static_cast<std::uint8_t>(i);
        a.palette[i * 3u + 1] = static_cast<std::uint8_t>(255 - i);
        a.palette[i * 3u + 2] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
    }
    return a;
}

int save(const std::string& name, const animation& a)
{
    return gif_save_frames(name.c_str(), a.width, a.height, a.frames, a.pixels.data(), a.palette.data(),
                           a.delay);
}

// The standard output of a shell command and its exit status.
std::pair<int, std::string> run(const std::string& command)
{
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, out};
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct slurp_closer {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// The file as giflib's decoder reads it, record by record: the file's layout is checked here,
// not only its pixels.
void expect_giflib_reads(const std::string& name, const animation& a)
{
    const bytes file = read_bytes(name);
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
    int error = 0;
    const std::unique_ptr<GifFileType, slurp_closer> gif(DGifOpenFileName(name.c_str(), &error));
    ASSERT_TRUE(gif) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, a.width);
    EXPECT_EQ(gif->SHeight, a.height);
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    for (int i = 0; i < 256; ++i) {
        const GifColorType c = gif->SColorMap->Colors[i];
        EXPECT_EQ((bytes{c.Red, c.Green, c.Blue}), bytes(&a.palette[i * 3u], &a.palette[i * 3u + 3])) << i;
    }
    ASSERT_EQ(gif->ImageCount, a.frames);

    // The loop before the first frame: "NETSCAPE2.0", then sub-block 1 with the count 0 (forever).
    const SavedImage& first = gif->SavedImages[0];
    ASSERT_GE(first.ExtensionBlockCount, 2);
    const ExtensionBlock& application = first.ExtensionBlocks[0];
    EXPECT_EQ(application.Function, APPLICATION_EXT_FUNC_CODE);
    EXPECT_EQ(std::string(application.Bytes, application.Bytes + application.ByteCount), "NETSCAPE2.0");
    const ExtensionBlock& loop = first.ExtensionBlocks[1];
    EXPECT_EQ(loop.Function, CONTINUE_EXT_FUNC_CODE);
    EXPECT_EQ(bytes(loop.Bytes, loop.Bytes + loop.ByteCount), (bytes{1, 0, 0}));

    for (int f = 0; f < a.frames; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        EXPECT_EQ(image.ImageDesc.Left, 0);
        EXPECT_EQ(image.ImageDesc.Top, 0);
        EXPECT_EQ(image.ImageDesc.Width, a.width);
        EXPECT_EQ(image.ImageDesc.Height, a.height);
        EXPECT_FALSE(image.ImageDesc.Interlace);
        EXPECT_EQ(image.ImageDesc.ColorMap, nullptr) << "frame " << f;
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), f, &control), GIF_OK) << "frame " << f;
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        EXPECT_FALSE(control.UserInputFlag);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(control.DelayTime, a.delay);
        const bytes indices(image.RasterBits, image.RasterBits + a.frame_size());
        const bytes expected(a.pixels.begin() + static_cast<std::ptrdiff_t>(f * a.frame_size()),
                             a.pixels.begin() + static_cast<std::ptrdiff_t>((f + 1) * a.frame_size()));
        EXPECT_TRUE(indices == expected) << "frame " << f;
    }
}

// The file as our frame reader composes it: every frame opaque, in the palette's colours.
void expect_frames_read(const std::string& name, const animation& a)
{
    const file_handle file(std::fopen(name.c_str(), "rb"));
    ASSERT_TRUE(file);
    int count = 0;
    const decode_status status = gif_decode_frames(file.get(), [&](const gif_frame& frame) {
        EXPECT_EQ(frame.number, count);
        EXPECT_EQ(frame.delay, a.delay);
        EXPECT_EQ(frame.width, a.width);
        EXPECT_EQ(frame.height, a.height);
        std::size_t wrong = 0;
        for (std::size_t p = 0; p < a.frame_size() && count < a.frames; ++p) {
            const rgba_pixel got = frame.canvas[p];
            const std::uint8_t* want = a.colour(count, p);
            wrong += got.r != want[0] || got.g != want[1] || got.b != want[2] || got.a != 255;
        }
        EXPECT_EQ(wrong, 0u) << "frame " << count;
        ++count;
        return decode_status{};
    });
    EXPECT_EQ(status.code, NO_ERROR) << status.reason;
    EXPECT_EQ(count, a.frames);
}

// ImageMagick's list of the file's frames: per frame its delay, disposal, screen and page.
void expect_magick_lists(const std::string& name, const animation& a)
{
    const auto [listed, list] = run("identify -format '%T %D %W %H %g\\n' '" + name + "' 2>&1");
    ASSERT_EQ(listed, 0) << list;
    const std::string size = std::to_string(a.width) + " " + std::to_string(a.height);
    const std::string page = std::to_string(a.width) + "x" + std::to_string(a.height) + "+0+0";
    std::string expected;
    for (int f = 0; f < a.frames; ++f)
        expected += std::to_string(a.delay) + " None " + size + " " + page + "\n";
    EXPECT_TRUE(list == expected) << list.substr(0, 200);
}

// ImageMagick's colours of count frames from first on (selected as name[first-last]).
void expect_magick_colours(const std::string& name, const animation& a, int first, int count)
{
    const std::string frames = "[" + std::to_string(first) + "-" + std::to_string(first + count - 1) + "]";
    const auto [converted, rgba] =
        run("convert '" + name + frames + "' -coalesce -depth 8 rgba:- 2>/dev/null");
    ASSERT_EQ(converted, 0);
    ASSERT_EQ(rgba.size(), a.frame_size() * static_cast<std::size_t>(count) * 4);
    for (int f = 0; f < count; ++f) {
        std::size_t wrong = 0;
        for (std::size_t p = 0; p < a.frame_size(); ++p) {
            const auto* got = reinterpret_cast<const std::uint8_t*>(rgba.data()) +
                              (static_cast<std::size_t>(f) * a.frame_size() + p) * 4;
            const std::uint8_t* want = a.colour(first + f, p);
            wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || got[3] != 255;
        }
        EXPECT_EQ(wrong, 0u) << "frame " << first + f;
    }
}

// The file as ImageMagick shows it: the list of frames, the endless loop, every frame's colours.
void expect_magick_reads(const std::string& name, const animation& a)
{
    expect_magick_lists(name, a);
    const auto [described, verbose] = run("identify -verbose '" + name + "[0]' 2>&1");
    ASSERT_EQ(described, 0) << verbose;
    EXPECT_NE(verbose.find("  Iterations: 0\n"), std::string::npos) << "no endless loop";
    expect_magick_colours(name, a, 0, a.frames);
}

struct size_case {
    int width, height, frames, delay;
};

class GifWriterRoundTrip : public ::testing::TestWithParam<size_case> {};

TEST_P(GifWriterRoundTrip, EveryFrameReadsBackAsWritten)
{
    const size_case c = GetParam();
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const animation a = make_animation(c.width, c.height, c.frames, c.delay);
    const std::string name = dir.file("frames.gif");
    ASSERT_EQ(save(name, a), NO_ERROR);
    expect_giflib_reads(name, a);
    expect_frames_read(name, a);
    expect_magick_reads(name, a);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GifWriterRoundTrip,
                         ::testing::Values(size_case{13, 7, 3, 7},     // small, odd sizes
                                           size_case{160, 24, 3, 10},  // the preview's width
                                           size_case{1, 1, 1, 0}));    // the least of all

// The widest and the tallest picture a file takes, read by giflib alone: our reader's picture
// budget and ImageMagick's resource policy both refuse a side of 65535.
class GifWriterLargest : public ::testing::TestWithParam<size_case> {};

TEST_P(GifWriterLargest, ReadByGiflib)
{
    const size_case c = GetParam();
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const animation a = make_animation(c.width, c.height, c.frames, c.delay);
    const std::string name = dir.file("large.gif");
    ASSERT_EQ(save(name, a), NO_ERROR);
    expect_giflib_reads(name, a);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GifWriterLargest,
                         // The widest with the longest delay; the tallest.
                         ::testing::Values(size_case{gif_size_most, 1, 2, gif_delay_most},
                                           size_case{1, gif_size_most, 2, 1}));

// The most frames a file takes, read by ImageMagick: our reader stops at gif_frames_most, and
// giflib's decoder grows its list of frames one at a time, too slow under the sanitizers.
TEST(GifWriter, MostFrames)
{
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    // Each frame's two pixels spell its number, so every frame differs from all the others.
    animation a = make_animation(2, 1, gif_size_most, 3);
    for (int f = 0; f < a.frames; ++f) {
        a.pixels[f * 2u] = static_cast<std::uint8_t>(f & 0xff);
        a.pixels[f * 2u + 1] = static_cast<std::uint8_t>(f >> 8);
    }
    const std::string name = dir.file("many.gif");
    ASSERT_EQ(save(name, a), NO_ERROR);
    expect_magick_lists(name, a);
    expect_magick_colours(name, a, gif_size_most - 300, 300);
}

// A file already under the name is replaced whole: the same bytes as a fresh one.
TEST(GifWriter, ReplacesALongerFile)
{
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const animation a = make_animation(13, 7, 3, 7);
    const std::string fresh = dir.file("fresh.gif");
    const std::string old = dir.file("old.gif");
    write_bytes(old, counting_bytes(100000));
    ASSERT_EQ(save(fresh, a), NO_ERROR);
    ASSERT_EQ(save(old, a), NO_ERROR);
    EXPECT_EQ(read_bytes(old), read_bytes(fresh));
}

struct refused_case {
    const char* what;
    int width, height, frames, delay;
    bool no_name, no_pixels, no_palette;
};

class GifWriterRefuses : public ::testing::TestWithParam<refused_case> {};

TEST_P(GifWriterRefuses, WithoutMakingAFile)
{
    const refused_case c = GetParam();
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const bytes pixels(16, 1);
    const bytes palette(768, 0);
    const std::string name = dir.file("refused.gif");
    EXPECT_EQ(gif_save_frames(c.no_name ? nullptr : name.c_str(), c.width, c.height, c.frames,
                              c.no_pixels ? nullptr : pixels.data(), c.no_palette ? nullptr : palette.data(),
                              c.delay),
              gif_request_refused)
        << c.what;
    EXPECT_FALSE(std::filesystem::exists(name)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, GifWriterRefuses,
    ::testing::Values(refused_case{"width 0", 0, 1, 1, 0, false, false, false},
                      refused_case{"width -1", -1, 1, 1, 0, false, false, false},
                      refused_case{"width 65536", 65536, 1, 1, 0, false, false, false},
                      refused_case{"width INT_MIN", INT_MIN, 1, 1, 0, false, false, false},
                      refused_case{"height 0", 1, 0, 1, 0, false, false, false},
                      refused_case{"height 65536", 1, 65536, 1, 0, false, false, false},
                      refused_case{"frames 0", 1, 1, 0, 0, false, false, false},
                      refused_case{"frames 65536", 1, 1, 65536, 0, false, false, false},
                      refused_case{"frames INT_MAX", 1, 1, INT_MAX, 0, false, false, false},
                      refused_case{"delay -1", 1, 1, 1, -1, false, false, false},
                      refused_case{"delay 65536", 1, 1, 1, 65536, false, false, false},
                      refused_case{"no name", 1, 1, 1, 0, true, false, false},
                      refused_case{"no pixels", 1, 1, 1, 0, false, true, false},
                      refused_case{"no palette", 1, 1, 1, 0, false, false, true}));

TEST(GifWriter, NameThatCannotBeMade)
{
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const animation a = make_animation(4, 4, 3, 5);
    const std::string missing = dir.file("no/such/dir.gif");
    EXPECT_EQ(save(missing, a), FILE_OPEN_ERROR);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
    // A directory under the name: it stays a directory.
    std::filesystem::create_directory(dir.file("taken.gif"));
    EXPECT_EQ(save(dir.file("taken.gif"), a), FILE_OPEN_ERROR);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.gif")));
}

// A device that takes no bytes: the failure is reported and the device is left alone.
TEST(GifWriter, DeviceThatIsFull)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const animation a = make_animation(13, 7, 3, 7);
    EXPECT_EQ(save("/dev/full", a), PICTURE_FILE_BROKEN);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// The result of writing a in a child process whose files may grow to limit bytes: a disk that
// fills up part way, in the header, among the frames or at the last flush.
int save_within(const std::string& name, const animation& a, rlim_t limit)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit most{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &most) != 0)
            _exit(100);
        const int status = save(name, a);
        _exit(status == PICTURE_FILE_BROKEN ? 0 : status == NO_ERROR ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(GifWriter, FullDiskLeavesNoPartialFile)
{
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    // Noise-like indices that barely compress, so the frames run past stdio's buffer.
    animation a = make_animation(200, 100, 3, 4);
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        a.pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    const std::string whole = dir.file("whole.gif");
    ASSERT_EQ(save(whole, a), NO_ERROR);
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(whole));
    ASSERT_GT(size, 20000u);

    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}, rlim_t{10000}, size - 1}) {
        const std::string name = dir.file("partial.gif");
        EXPECT_EQ(save_within(name, a, limit), 0) << "limit " << limit;
        EXPECT_FALSE(std::filesystem::exists(name)) << "limit " << limit;
        // A file that was there before went with the failed write.
        write_bytes(name, bytes{1, 2, 3});
        EXPECT_EQ(save_within(name, a, limit), 0) << "limit " << limit;
        EXPECT_FALSE(std::filesystem::exists(name)) << "limit " << limit;
    }
    EXPECT_EQ(save_within(dir.file("fits.gif"), a, size), 1);
    EXPECT_EQ(read_bytes(dir.file("fits.gif")), read_bytes(whole));
}

}  // namespace
