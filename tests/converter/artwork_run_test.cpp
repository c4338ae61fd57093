// The artwork stage in the built tarnov: when it runs, what it prints, the sources of pictures
// through it, the numbering of truecolour and greyscale colours, and the 2048-row cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"
#include "tests/support/tarnov_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Pictures and sources of tests/fixtures/stage/make_pictures.sh: a 40 x 16 figure (a block and
// a diagonal), drawn dark on light in several hundred shades, in three colours with a red
// top-left pixel on white, and black on white in grey.
class artwork_run : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work.made()); }

    run_result run(const std::string& picture, std::vector<std::string> options = {})
    {
        fs::copy_file(fixture(picture), fs::path(work.path()) / "in.pic", fs::copy_options::overwrite_existing);
        std::vector<std::string> args = {"in.pic", "out.asm"};
        args.insert(args.end(), options.begin(), options.end());
        return run_tarnov(fs::path(work.path()), args);
    }

    static fs::path fixture(const std::string& name)
    {
        const fs::path stage = fs::path(TARNOV_FIXTURES) / "stage" / name;
        return fs::exists(stage) ? stage : fs::path(TARNOV_FIXTURES) / name;
    }

    std::string output() const { return read_file(fs::path(work.path()) / "out.asm"); }

    temp_dir work{"tarnov_artwork_run"};
};

bool has_line(const std::string& console, const std::string& line)
{
    return console.find("\n" + line + "\n") != std::string::npos || console.ends_with("\n" + line);
}

TEST_F(artwork_run, pictures_through_the_stage_give_the_figure_set)
{
    struct {
        const char* picture;
        std::vector<std::string> options;
        const char* source;
        const char* notice;  // a console line, or "" for none of the stage's
    } const cases[] = {
        // More than 256 colours: the stage runs by itself, at Otsu's level; the light ground is
        // a plain border, so its side is background.
        {"shaded40.png", {}, "shaded40.asm",
         "more than 256 colours: a picture on a plain background, its dark side set at or below 127 (Otsu); "
         "-i sets the bright side, -l# the level"},
        {"shaded40.png", {"-l100"}, "shaded40.asm", ""},
        {"shaded40.png", {"-l"}, "shaded40.asm",
         "picture: a picture on a plain background, its dark side set at or below 127 (Otsu); -i sets the bright side"},
        {"shaded40.png", {"-i"}, "shaded40_i.asm",
         "more than 256 colours: a picture on a plain background, its bright side set above 127 (Otsu); "
         "without -i the dark side, -l# the level"},
        {"shaded40.png", {"-e0"}, "shaded40.asm",
         "more than 256 colours: a picture on a plain background, its dark side set at or below 127 (Otsu); "
         "-i sets the bright side, -l# the level"},
        // The ground's noise (up to 12 levels in each component) reaches beyond the default
        // tolerance of 10 in places; 20 takes it all.
        {"shaded40.png", {"-gCDCDCD,20"}, "shaded40.asm", ""},
        // Art of few colours with a stage option: the red top-left pixel is no white.
        {"corner40.png", {"-g"}, "corner40.asm",
         "picture: background FFFFFF, the border's most frequent colour; -gRRGGBB chooses another"},
        {"white_grey40.png", {"-l"}, "white_grey40.asm",
         "picture: a picture on a plain background, its dark side set at or below 127 (Otsu); -i sets the bright side"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.picture) + (c.options.empty() ? "" : " " + c.options[0]);
        const run_result r = run(c.picture, c.options);
        ASSERT_EQ(r.status, 0) << label << r.console;
        EXPECT_EQ(output(), read_file(fixture(c.source))) << label;
        if (*c.notice != '\0')
            EXPECT_TRUE(has_line(r.console, c.notice)) << label << r.console;
        else
            EXPECT_EQ(r.console.find("(Otsu)"), std::string::npos) << label << r.console;
        EXPECT_EQ(r.console.find("warning"), std::string::npos) << label << r.console;
    }
}

// Truecolour and greyscale pictures of few colours are read by index against -b, with the
// border's most frequent colour as 0: a top-left pixel of another colour and a white ground
// neither fill nor invert them.
TEST_F(artwork_run, few_colours_are_numbered_from_the_border)
{
    struct {
        const char* picture;
        const char* source;
    } const cases[] = {{"corner40.png", "corner40.asm"}, {"white_grey40.png", "white_grey40.asm"}};
    for (const auto& c : cases) {
        const run_result r = run(c.picture);
        ASSERT_EQ(r.status, 0) << c.picture << r.console;
        EXPECT_EQ(output(), read_file(fixture(c.source))) << c.picture;
        EXPECT_EQ(r.console.find("(Otsu)"), std::string::npos) << r.console;
    }
}

// Indexed pictures are the artist's: without the stage's options their source, console and
// status stay as they are; with one they go through the stage by their palette colours.
TEST_F(artwork_run, indexed_pictures_go_through_the_stage_only_when_asked)
{
    const run_result plain = run("converter/two_rows.pcx");
    ASSERT_EQ(plain.status, 0);
    const std::string source = output();
    EXPECT_TRUE(plain.console.ends_with("\nPicture size: 20x2")) << plain.console;

    const run_result level = run("converter/two_rows.pcx", {"-l"});
    ASSERT_EQ(level.status, 0) << level.console;
    EXPECT_EQ(output(), source) << "white on black: the white pixels set";

    ASSERT_EQ(run("converter/two_rows.pcx", {"-l", "-i"}).status, 0);
    const std::string inverted = output();
    EXPECT_NE(inverted, source);
    ASSERT_EQ(run("converter/two_rows.pcx", {"-i", "-b1"}).status, 0);
    EXPECT_EQ(output(), source) << "inverted, then read against background 1";
}

TEST_F(artwork_run, a_fit_takes_any_width_and_a_tall_result_is_cut)
{
    const run_result wide = run("converter/width21.pcx", {"-w20"});
    ASSERT_EQ(wide.status, 0) << wide.console;
    EXPECT_NE(wide.console.find("\nPicture size: 21x1\nfitted to 20 pixels: "), std::string::npos) << wide.console;
    EXPECT_TRUE(has_line(wide.console, "Fitted size: 20x7")) << wide.console;

    // 10 x 300 at 40 pixels: 40 x 6.857 x 30 = 8229 rows, with -y0.
    const run_result tall = run("tall10x300.png", {"-w40", "-y0"});
    ASSERT_EQ(tall.status, 0) << tall.console;
    EXPECT_TRUE(has_line(tall.console, "fitted to 40 pixels: 8229 rows, cut to the first 2048")) << tall.console;
    EXPECT_TRUE(has_line(tall.console, "Fitted size: 40x2048")) << tall.console;
    const std::string source = output();
    // Six blocks of a label and 2048 values, one a line.
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 6 * (1 + 2048));
}

TEST_F(artwork_run, a_nearly_full_or_empty_picture_warns_on_one_line)
{
    struct {
        const char* picture;
        std::vector<std::string> options;
        const char* warning;  // "" for none
    } const cases[] = {
        // A greyscale picture of 200 levels keeps the reading by index: nearly all set.
        {"ramp_grey40.png", {},
         "warning: 99.5 % of the pixels are set (background: index 0, the border's most frequent colour); "
         "try -i, -g or -l#"},
        {"shaded40.png", {"-l250"},
         "warning: only 0.0 % of the pixels are set (background: the dark side); try -i, -g or -l#"},
        {"shaded40.png", {}, ""},
        // Indexed art is the artist's choice: no warning, however full.
        {"converter/tall2048.pcx", {}, ""},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.picture, c.options);
        ASSERT_EQ(r.status, 0) << c.picture << r.console;
        if (*c.warning != '\0')
            EXPECT_TRUE(has_line(r.console, c.warning)) << c.picture << r.console;
        else
            EXPECT_EQ(r.console.find("warning"), std::string::npos) << c.picture << r.console;
    }
}

TEST_F(artwork_run, a_picture_of_the_wrong_width_names_the_fit)
{
    const run_result wide = run("artwork/photo_coffee.png", {"-l"});
    EXPECT_EQ(wide.status, 4);
    EXPECT_TRUE(wide.console.ends_with("\nPicture size: 160x107\nPicture has wrong x size of 160, should be either "
                                       "20 or 40.\nTry -w40 (or -w20): the picture is fitted to the playfield's "
                                       "width.\n"))
        << wide.console;
    EXPECT_FALSE(fs::exists(fs::path(work.path()) / "out.asm"));
}

}  // namespace

namespace {

// The rows of the preview (PNG) in the run directory, each a string of 40 '#' (lit) and '.'.
std::vector<std::string> preview_rows(const fs::path& path)
{
    const rgb_picture shown = decode_png(path);
    std::vector<std::string> rows;
    for (int y = 0; y < shown.height; ++y) {
        std::string row;
        for (int x = 0; x < shown.width; x += 4) {
            const std::uint8_t* p = &shown.rgb[3 * (static_cast<std::size_t>(y) * shown.width + x)];
            row += (p[0] | p[1] | p[2]) != 0 ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// A square picture fitted to 40 pixels would take 274 rows: it is fitted into the frame
// instead, narrower and centred between background columns; -y sets the rows, -y0 keeps all.
TEST_F(artwork_run, a_fit_keeps_within_the_frame_centred)
{
    struct {
        std::vector<std::string> options;
        int rows;
        int columns;  // of the picture between the background columns
        const char* notice;
    } const cases[] = {
        {{"-w40"}, 192, 28, "fitted to 40 x 192 (the NTSC frame); -y0 keeps every row"},
        {{"-w40", "-t2"}, 228, 27, "fitted to 40 x 228 (the PAL frame); -y0 keeps every row"},
        {{"-w40", "-k2"}, 96, 28, "fitted to 40 x 96 (the NTSC frame); -y0 keeps every row"},
        {{"-w20", "-y50"}, 50, 7, "fitted to 20 x 50 (-y50); -y0 keeps every row"},
        {{"-w40", "-y0"}, 274, 40, nullptr},
        {{"-w40", "-y300"}, 274, 40, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> options = c.options;
        // The logo's red backdrop set (-g -i), so that the picture's columns show to its edges.
        options.insert(options.end(), {"-g", "-i", "-vpreview.png"});
        const run_result r = run("artwork/logo_mame_on_red.png", options);
        const std::string label = c.options.back();
        ASSERT_EQ(r.status, 0) << label << r.console;
        if (c.notice != nullptr)
            EXPECT_TRUE(has_line(r.console, c.notice)) << label << r.console;
        else
            EXPECT_EQ(r.console.find("-y0 keeps every row"), std::string::npos) << label << r.console;
        const int width = c.options[0] == "-w20" ? 20 : 40;
        EXPECT_TRUE(has_line(r.console, "Fitted size: " + std::to_string(width) + "x" + std::to_string(c.rows)))
            << label << r.console;
        // The columns outside the picture are background in every row, whatever -i says; the
        // picture reaches its first and last column.
        const int left = (width - c.columns) / 2;
        const int right = left + c.columns;
        const std::vector<std::string> rows = preview_rows(fs::path(work.path()) / "preview.png");
        const int scanlines = c.options.size() > 1 && c.options[1] == "-k2" ? 2 : 1;
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows * scanlines) << label;
        bool reaches_left = false;
        bool reaches_right = false;
        for (const std::string& row : rows) {
            const std::string shown = row.substr(0, static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x) {
                if (x < left || x >= right) {
                    ASSERT_EQ(shown[static_cast<std::size_t>(x)], '.') << label << " column " << x;
                }
            }
            reaches_left = reaches_left || shown[static_cast<std::size_t>(left)] == '#';
            reaches_right = reaches_right || shown[static_cast<std::size_t>(right - 1)] == '#';
        }
        EXPECT_TRUE(reaches_left && reaches_right) << label;
    }
    const run_result refused = run("artwork/logo_mame_on_red.png", {"-w40", "-y2049"});
    EXPECT_EQ(refused.status, 23);
    EXPECT_TRUE(ends_with(refused.console,
                          "\nUnknown number of fit rows: 2049 (-y1 ... -y2048; -y0: as many as the picture's look gives)!\n"))
        << refused.console;
}

}  // namespace
