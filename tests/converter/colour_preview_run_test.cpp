// Runs with the colour table (-t) and the preview picture (-v): the source with its colour
// block, the preview's pixels against what the pictures show, and the refusals and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_rows_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"

namespace fs = std::filesystem;

namespace {

// rows40_ntsc.pcx and rows40_pal.pcx (tests/fixtures/colour_preview/make_pictures.sh): the same
// 40 x 8 indices, palette entries 1 ... 7 exact console colours of MAME's NTSC or PAL table.
// Row colours: row 0 none, 1 index 2, 2 index 1 (a tie with 3), 3 none, 4 index 6, 5 index 2,
// 6 index 4 (white), 7 index 7; mode 1 reads the left half only, where row 2 has no set pixels,
// row 5 has index 3 and row 7 index 5.
class colour_preview_run : public colour_rows_run {};

std::string hex_values(const std::vector<int>& values)
{
    std::string text;
    char item[8];
    for (int v : values) {
        std::snprintf(item, sizeof item, "%s$%02x", text.empty() ? "" : ", ", v);
        text += item;
    }
    return text;
}

TEST_F(colour_preview_run, colour_table_comes_first_in_the_format_of_the_blocks)
{
    const std::vector<int> ntsc = {0x00, 0x86, 0x44, 0x44, 0x9a, 0x86, 0x0e, 0xe4};
    const std::vector<int> pal = {0x00, 0xb8, 0x46, 0x46, 0xa6, 0xb8, 0x0e, 0xd8};
    struct {
        std::vector<std::string> args;
        std::string block;
    } const cases[] = {
        {{"rows40_ntsc.pcx", "out.asm", "-t1", "-r", "-o15"},
         "        ORG $f900\nscreen_pfcol:\n        DB   " + hex_values(ntsc) + "\n"},
        {{"rows40_pal.pcx", "out.asm", "-T2", "-m2", "-o3", "-c", "-r", "-13", "-20", "-nPF", "-p="},
         "   ORG $f900\nPFcol=\n   DB$00, $b8, $46\n   DB$46, $a6, $b8\n   DB$0e, $d8\n"},
        // Mode 1 reads the left half only: row 2 has no set pixels there and repeats row 1,
        // row 5 takes index 3 ($c8), row 7 index 5 ($26).
        {{"rows40_ntsc.pcx", "out.asm", "-m1", "-t1", "-o15"},
         "screen_pfcol:\n        DB   $00, $86, $86, $86, $9a, $c8, $0e, $26\n"},
        // Defaults: binary, upside down, one value per line.
        {{"rows40_pal.pcx", "out.asm", "-t2"},
         "screen_pfcol:\n"
         "        DB   %11011000\n        DB   %00001110\n        DB   %10111000\n"
         "        DB   %10100110\n        DB   %01000110\n        DB   %01000110\n"
         "        DB   %10111000\n        DB   %00000000\n"},
        // Words: two rows' values each, the first row in the low byte.
        {{"rows40_ntsc.pcx", "out.asm", "-t1", "-o66", "-r"},
         "        ORG $f900\nscreen_pfcol:\n        DW   $8600, $4444\n        DW   $869a, $e40e\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(output(), with_blocks(c.args, c.block)) << c.args[2];
    }
    // -t0 is no colour table at all.
    ASSERT_EQ(run({"rows40_ntsc.pcx", "out.asm", "-t0", "-r"}).status, 0);
    ASSERT_EQ(run({"rows40_ntsc.pcx", "plain.asm", "-r"}).status, 0);
    EXPECT_EQ(output(), output("plain.asm"));
}

TEST_F(colour_preview_run, unknown_colour_table_stops_before_the_toolkit_starts)
{
    for (const char* value : {"-t3", "-t-1"}) {
        const run_result r = run({"rows40_ntsc.pcx", "out.asm", value});
        EXPECT_EQ(r.status, 12);
        EXPECT_EQ(r.console, echo({"rows40_ntsc.pcx", "out.asm", value}) + "\nUnknown colour table: " +
                                 (value + 2) + " (0 none, 1 NTSC, 2 PAL)!\n");
        EXPECT_FALSE(exists("out.asm"));
        EXPECT_FALSE(exists("tool_log.txt"));
    }
}

// What the console shows under the display program: 4 pixels per playfield bit; the left half
// is picture columns 0 ... 19, the right half columns 20 ... 39 of a 40-pixel picture in mode 2
// or 3, else columns 0 ... 19 again (the display program reflects only in mode 2 with six blocks).
int shown_column(int preview_x, int width, int mode)
{
    const int c = preview_x / 4;
    if (c < 20 || (width == 40 && mode != 1))
        return c;
    return c - 20;
}

TEST_F(colour_preview_run, preview_shows_the_rows_in_their_colours)
{
    // Rows without set pixels (0 everywhere, 2 and 3 in mode 1) show no colour.
    const int row_colour[3][8] = {
        {0, 2, 0, 0, 6, 3, 4, 5},  // mode 1: the left half only
        {0, 2, 1, 0, 6, 2, 4, 7},  // mode 2
        {0, 2, 1, 0, 6, 2, 4, 7},  // mode 3
    };
    for (const char* picture_name : {"rows40_ntsc.pcx", "rows40_pal.pcx"}) {
        const std::vector<std::uint8_t> file = read_bytes(dir / picture_name);
        const std::uint8_t* palette = file.data() + file.size() - 768;  // 8-bit, as Pillow wrote it
        for (int mode : {1, 2, 3})
            for (bool colours : {false, true})
                for (const char* preview : {"view.pcx", "view.png"}) {
                    std::vector<std::string> args = {picture_name, "out.asm", "-m" + std::to_string(mode),
                                                     std::string("-v") + preview};
                    if (colours)
                        args.push_back(picture_name == std::string("rows40_pal.pcx") ? "-t2" : "-t1");
                    const run_result r = run(args);
                    ASSERT_EQ(r.status, 0) << r.console;
                    const rgb_picture shown = std::string(preview) == "view.png" ? decode_png(dir / preview)
                                                                                 : decode_pcx(dir / preview);
                    ASSERT_EQ(shown.width, 160) << preview;
                    ASSERT_EQ(shown.height, 8);
                    ASSERT_EQ(shown.rgb.size(), 160u * 8u * 3u);
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 160; ++x) {
                            const bool on = indices[static_cast<std::size_t>(y * 40 + shown_column(x, 40, mode))] != 0;
                            const int colour = row_colour[mode - 1][y];
                            for (int k = 0; k < 3; ++k) {
                                const int expected = !on ? 0 : colours ? palette[colour * 3 + k] : 255;
                                ASSERT_EQ(shown.rgb[static_cast<std::size_t>((y * 160 + x) * 3 + k)], expected)
                                    << picture_name << " " << preview << " mode " << mode << " colours "
                                    << colours << " at " << x << "," << y;
                            }
                        }
                    // The source is the one written without a preview.
                    args[1] = "plain.asm";
                    args.erase(args.begin() + 3);
                    ASSERT_EQ(run(args).status, 0);
                    EXPECT_EQ(output(), output("plain.asm"));
                }
    }
}

// two_rows.pcx, 20 x 2: row 0 has x 0 and x 4 on, row 1 x 19. The right half repeats the left
// one in every mode: the three blocks of a 20-pixel picture are shown without reflection.
TEST_F(colour_preview_run, twenty_pixel_preview_repeats_the_left_half)
{
    picture("two_rows.pcx");
    const struct {
        const char* mode;
        std::vector<int> row0, row1;  // playfield bits on
    } cases[] = {
        {"-m1", {0, 4, 20, 24}, {19, 39}},
        {"-m2", {0, 4, 20, 24}, {19, 39}},
        {"-m3", {0, 4, 20, 24}, {19, 39}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run({"two_rows.pcx", "out.asm", c.mode, "-vview.png"}).status, 0);
        const rgb_picture shown = decode_png(dir / "view.png");
        ASSERT_EQ(shown.width, 160);
        ASSERT_EQ(shown.height, 2);
        for (int y = 0; y < 2; ++y) {
            const std::vector<int>& bits = y == 0 ? c.row0 : c.row1;
            for (int x = 0; x < 160; ++x) {
                const bool on = std::find(bits.begin(), bits.end(), x / 4) != bits.end();
                ASSERT_EQ(shown.rgb[static_cast<std::size_t>((y * 160 + x) * 3)], on ? 255 : 0)
                    << c.mode << " at " << x << "," << y;
            }
        }
    }
}

// tall2048.pcx (tests/fixtures/converter/make_pictures.sh): row y has pixel y % 20 on; rows 480
// and 2047 are filled. The preview holds every row, beyond the screen's 480 too.
TEST_F(colour_preview_run, preview_of_2048_rows_is_whole)
{
    picture("tall2048.pcx");
    for (const char* preview : {"tall.pcx", "tall.png"}) {
        const run_result r = run({"tall2048.pcx", "out.asm", std::string("-v") + preview});
        ASSERT_EQ(r.status, 0) << r.console;
        const rgb_picture shown = std::string(preview) == "tall.png" ? decode_png(dir / preview)
                                                                     : decode_pcx(dir / preview);
        ASSERT_EQ(shown.width, 160);
        ASSERT_EQ(shown.height, 2048);
        for (int y = 0; y < 2048; ++y)
            for (int x = 0; x < 160; ++x) {
                const int column = shown_column(x, 20, 3);
                const bool on = y == 480 || y == 2047 || column == y % 20;
                ASSERT_EQ(shown.rgb[static_cast<std::size_t>((y * 160 + x) * 3 + 1)], on ? 255 : 0)
                    << preview << " at " << x << "," << y;
            }
    }
}

TEST_F(colour_preview_run, preview_names_that_are_refused_before_the_run)
{
    struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } const cases[] = {
        {{"rows40_ntsc.pcx", "out.asm", "-v"}, 13, "\nPreview file name missing after -v!\n"},
        {{"rows40_ntsc.pcx", "out.asm", "-vout.asm"}, 13,
         "\nPreview file \"out.asm\" must differ from infile and outfile!\n"},
        {{"rows40_ntsc.pcx", "out.asm", "-vrows40_ntsc.pcx"}, 13,
         "\nPreview file \"rows40_ntsc.pcx\" must differ from infile and outfile!\n"},
        {{"rows40_ntsc.pcx", "out.asm", "-v./rows40_ntsc.pcx"}, 13,
         "\nPreview file \"./rows40_ntsc.pcx\" must differ from infile and outfile!\n"},
    };
    const std::string picture_bytes = read_file(dir / "rows40_ntsc.pcx");
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.console, echo(c.args) + c.message);
        EXPECT_FALSE(exists("out.asm"));
        EXPECT_FALSE(exists("tool_log.txt"));
    }
    EXPECT_EQ(read_file(dir / "rows40_ntsc.pcx"), picture_bytes);
}

TEST_F(colour_preview_run, preview_that_cannot_be_written_leaves_the_source_complete)
{
    ASSERT_EQ(run({"rows40_ntsc.pcx", "plain.asm", "-t1"}).status, 0);
    for (const char* preview : {"no/such/dir/view.pcx", "no/such/dir/view.png", "/dev/full"}) {
        const run_result r = run({"rows40_ntsc.pcx", "out.asm", "-t1", std::string("-v") + preview});
        EXPECT_EQ(r.status, 14) << preview;
        EXPECT_TRUE(ends_with(r.console, std::string("\nCouldn't write preview file \"") + preview + "\".\n"))
            << r.console;
        EXPECT_EQ(output(), output("plain.asm")) << preview;
        fs::remove(dir / "out.asm");
    }
    struct stat info {};
    ASSERT_EQ(stat("/dev/full", &info), 0) << "the device stays";
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // A picture without rows has no preview; its source holds the labels.
    picture("no_rows.pcx");
    const run_result r = run({"no_rows.pcx", "out.asm", "-t1", "-vview.pcx"});
    EXPECT_EQ(r.status, 14);
    EXPECT_TRUE(ends_with(r.console, "\nPicture has no rows, preview file \"view.pcx\" not written.\n")) << r.console;
    EXPECT_EQ(output(), "screen_pfcol:\nscreen_pf0a:\nscreen_pf1a:\nscreen_pf2a:\n");
    EXPECT_FALSE(exists("view.pcx"));
}

}  // namespace
