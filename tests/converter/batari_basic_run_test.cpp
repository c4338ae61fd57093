// Runs with -a2, batari Basic's text: the blocks and their rules, the cells against the
// pictures' pixels, the row colours against the assembler colour tables, the fit to 32 columns,
// the refusals and the preview's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "artwork/console_palettes.h"
#include "conversion_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"

namespace fs = std::filesystem;

namespace {

// The pictures of tests/fixtures/basic/make_pictures.py: rows32x<N>.png with their set pixels in
// rows32x<N>.txt, rows32x11 padded to 40 (rows40x11_padded.png) and with set pixels in the
// outer columns (rows40x11_outer.png), rows32x40.png, rows20x5.png and two truecolour photos.
class batari_basic_run : public conversion_run {
protected:
    void SetUp() override
    {
        conversion_run::SetUp();
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TARNOV_FIXTURES) / "basic"))
            fs::copy_file(entry.path(), dir / entry.path().filename());
    }

    std::string fixture_text(const char* name) { return read_file(fs::path(TARNOV_FIXTURES) / "basic" / name); }
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The data lines of a block: the lines after its header up to "end" (empty when none).
std::vector<std::string> block(const std::string& text, const std::string& header)
{
    const std::vector<std::string> lines = lines_of(text);
    std::vector<std::string> data;
    bool inside = false;
    for (const std::string& line : lines) {
        if (inside && line == "end")
            return data;
        if (inside)
            data.push_back(line);
        inside = inside || line == header;
    }
    return {};
}

// The values of an assembler table written with -o1 (hex, top row first, one value a line).
std::vector<std::string> assembler_values(const std::string& text, const std::string& label)
{
    std::vector<std::string> values;
    bool inside = false;
    for (const std::string& line : lines_of(text)) {
        if (inside && line.find("DB") == std::string::npos)
            break;
        if (inside) {
            std::string value = line.substr(line.find('$'));
            for (char& c : value)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            values.push_back(value);
        }
        inside = inside || line == label;
    }
    return values;
}

// The whole text of a run without colours: the comment lines, the playfield block.
std::string playfield_text(const std::string& comments, const std::string& cells)
{
    return comments + " playfield:\n" + cells + "end\n";
}

TEST_F(batari_basic_run, blocks_come_in_order_with_indented_headers_and_end_in_column_0)
{
    const run_result r = run({"rows32x11.png", "out.bas", "-a2", "-t1", "-u"});
    ASSERT_EQ(r.status, 0) << r.console;
    const std::vector<std::string> lines = lines_of(output("out.bas"));
    // Comment lines first, each indented: what the program needs for bkcolors: (the DPC+
    // kernel, which draws pfcolors: without the standard kernel's option).
    const std::vector<std::string> comments = {
        " rem batari Basic playfield from tarnov: 11 rows of 32 columns",
        " rem the program needs: set kernel DPC+",
        " rem DPC+ draws pfcolors: by itself and runs the program from bank 2 on",
    };
    ASSERT_EQ(lines.size(), comments.size() + 3 * (11 + 2));
    std::size_t at = 0;
    for (const std::string& comment : comments)
        EXPECT_EQ(lines[at++], comment);
    const std::vector<std::string> cells = lines_of(fixture_text("rows32x11.txt"));
    EXPECT_EQ(lines[at++], " playfield:");
    for (int y = 0; y < 11; ++y, ++at) {
        EXPECT_EQ(lines[at].size(), 32u) << "row " << y;
        EXPECT_EQ(lines[at], cells[static_cast<std::size_t>(y)]) << "row " << y;
    }
    EXPECT_EQ(lines[at++], "end");
    for (const char* header : {" pfcolors:", " bkcolors:"}) {
        EXPECT_EQ(lines[at++], header);
        for (int y = 0; y < 11; ++y, ++at) {
            ASSERT_EQ(lines[at].size(), 3u) << header << " row " << y;
            EXPECT_EQ(lines[at][0], '$');
            EXPECT_NE(std::string("0123456789ABCDEF").find(lines[at][1]), std::string::npos) << lines[at];
            EXPECT_NE(std::string("02468ACE").find(lines[at][2]), std::string::npos) << lines[at];
        }
        EXPECT_EQ(lines[at++], "end");
    }
}

TEST_F(batari_basic_run, cells_are_the_pictures_set_pixels)
{
    const std::string title = " rem batari Basic playfield from tarnov: ";
    const std::string standard11 = title + "11 rows of 32 columns\n";
    const std::string superchip20 = title + "20 rows of 32 columns\n rem the program needs: set romsize 8kSC\n"
                                            " rem the program needs: const pfres = 21\n";
    const std::string notice20 =
        "\n20 rows, more than batari Basic's 11 standard rows: the program needs const pfres = 21 and set romsize 8kSC";
    const std::string dropped = "\nWarning: columns 0 ... 3 and 36 ... 39 hold set pixels, batari Basic shows columns "
                                "4 ... 35 only (-w32 fits the whole picture).\n";
    struct {
        const char* picture;
        const char* cells;
        std::string comments;
        std::string console_end;  // what the console ends with after the picture size
    } const cases[] = {
        {"rows32x11.png", "rows32x11.txt", standard11, "\nPicture size: 32x11"},
        {"rows32x7.png", "rows32x7.txt", title + "7 rows of 32 columns\n", "\nPicture size: 32x7"},
        {"rows32x20.png", "rows32x20.txt", superchip20, "\nPicture size: 32x20" + notice20},
        // A 40-pixel picture gives its middle 32 columns; set pixels outside them, a warning.
        {"rows40x11_padded.png", "rows32x11.txt", standard11, "\nPicture size: 40x11"},
        {"rows40x11_outer.png", "rows32x11.txt", standard11, "\nPicture size: 40x11" + dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const run_result r = run({c.picture, "out.bas", "-a2"});
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(output("out.bas"), playfield_text(c.comments, fixture_text(c.cells)));
        EXPECT_TRUE(ends_with(r.console, c.console_end)) << r.console;
        // -q keeps the warning and leaves out the notice.
        const run_result quiet = run({c.picture, "out.bas", "-a2", "-q"});
        EXPECT_EQ(quiet.console, c.console_end.find("Warning") != std::string::npos ? dropped : "");
    }
}

TEST_F(batari_basic_run, row_colours_are_the_colour_tables_of_the_same_rows)
{
    // rows32x11 and its copy padded to 40 pixels have the same rows: -a2 writes the values the
    // assembler tables give for the padded picture, also for the picture with set pixels in the
    // dropped columns, whose colours count for the columns shown only.
    const std::vector<std::vector<std::string>> options = {{"-t1"}, {"-t2"}, {"-t1", "-u"}, {"-u"}, {"-t2", "-u"}};
    for (const std::vector<std::string>& colour : options) {
        std::vector<std::string> assembler = {"rows40x11_padded.png", "out.asm", "-o1"};
        assembler.insert(assembler.end(), colour.begin(), colour.end());
        ASSERT_EQ(run(assembler).status, 0);
        const std::string tables = output("out.asm");
        const std::vector<std::string> pf = assembler_values(tables, "screen_pfcol:");
        const std::vector<std::string> bk = assembler_values(tables, "screen_pfbk:");
        for (const char* picture : {"rows32x11.png", "rows40x11_outer.png"}) {
            SCOPED_TRACE(std::string(picture) + " " + colour[0] + (colour.size() > 1 ? " " + colour[1] : ""));
            std::vector<std::string> args = {picture, "out.bas", "-a2"};
            args.insert(args.end(), colour.begin(), colour.end());
            ASSERT_EQ(run(args).status, 0);
            const std::string text = output("out.bas");
            EXPECT_EQ(block(text, " pfcolors:"), pf);
            EXPECT_EQ(block(text, " bkcolors:"), bk);
            EXPECT_EQ(pf.empty() ? 0u : 11u, pf.size());
            EXPECT_EQ(text.find("set kernel_options pfcolors\n") != std::string::npos, !pf.empty() && bk.empty());
            EXPECT_EQ(text.find("set kernel DPC+\n") != std::string::npos, !bk.empty());
            EXPECT_EQ(text.find(" rem the program needs: set tv pal\n") != std::string::npos, colour[0] == "-t2");
        }
    }
}

TEST_F(batari_basic_run, the_fit_gives_32_columns_in_rows_as_tall_as_the_kernel_shows)
{
    // A pixel of one scanline is 6.857 times as wide as high (NTSC): the 160 x 120 photo's look at
    // 32 columns is 32 x 6.857 x 120 / 160 = 164.6 scanlines: 10 rows of 16 (160); with -y31 the
    // most rows within half a row of it are 27 of 2 x floor(96 / 28) = 6 (162). The 60 x 180 one
    // is 658 scanlines, taller than 11 rows of 16 (176) show: 32 x 176 / 658 = 9 columns,
    // centred (11 clear on the left, 12 on the right); -y20 gives 20 rows of 8 (160):
    // 32 x 160 / 658 = 8 columns.
    struct {
        const char* picture;
        std::vector<std::string> args;
        int rows;
        int columns;  // 32, or the columns of a picture boxed into its rows, centred
        const char* notice;
    } const cases[] = {
        {"photo160x120.png", {"-w32"}, 10, 32, nullptr},
        {"photo160x120.png", {"-w32", "-y31"}, 27, 32, nullptr},
        {"photo160x120.png", {"-w32", "-y5"}, 5, 16, "\nfitted to 32 x 5 (-y5); -y31 gives up to 31 rows"},
        {"photo60x180.png", {"-w32"}, 11, 9,
         "\nfitted to 32 x 11 (batari Basic's 11 standard rows); -y31 gives up to 31 rows"},
        {"photo60x180.png", {"-w32", "-y20"}, 20, 8, "\nfitted to 32 x 20 (-y20); -y31 gives up to 31 rows"},
        {"photo60x180.png", {"-w32", "-y31"}, 31, 9, "\nfitted to 32 x 31 (-y31)\n"},
        // A picture of 32 columns goes through the fit as well: 32 x 6.857 x 20 / 32 = 137 scanlines,
    // 9 rows of 16.
        {"rows32x20.png", {"-w32", "-l"}, 9, 32, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {c.picture, "out.bas", "-a2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(echo(args));
        const run_result r = run(args);
        ASSERT_EQ(r.status, 0) << r.console;
        const std::vector<std::string> rows = block(output("out.bas"), " playfield:");
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
        EXPECT_NE(r.console.find("\nFitted size: 32x" + std::to_string(c.rows)), std::string::npos) << r.console;
        if (c.notice != nullptr) {
            EXPECT_NE(r.console.find(c.notice), std::string::npos) << r.console;
        }
        const int left = (32 - c.columns) / 2;
        bool any_set = false;
        for (const std::string& row : rows) {
            ASSERT_EQ(row.size(), 32u);
            EXPECT_EQ(row.find_first_not_of("X."), std::string::npos) << row;
            for (int x = 0; x < 32; ++x)
                if (x < left || x >= left + c.columns) {
                    EXPECT_EQ(row[static_cast<std::size_t>(x)], '.') << row;
                }
            any_set = any_set || row.find('X') != std::string::npos;
        }
        EXPECT_TRUE(any_set);
        const bool superchip = c.rows > 11;
        EXPECT_EQ(output("out.bas").find("const pfres = " + std::to_string(c.rows + 1) + "\n") != std::string::npos,
                  superchip);
    }
}

TEST_F(batari_basic_run, refusals_say_why_in_one_line)
{
    const std::string width32 = "\nPicture has wrong x size of 32, should be either 20 or 40.\n"
                                "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n";
    struct {
        std::vector<std::string> args;
        int status;
        std::string console_end;
    } const cases[] = {
        {{"rows32x40.png", "out.bas", "-a2"}, 27,
         "\nPicture size: 32x40\nPicture has 40 rows, more than the 31 batari Basic shows (const pfres = 32): fit "
         "it with -w32 -y# (-y1 ... -y31).\n"},
        {{"rows20x5.png", "out.bas", "-a2", "-t1"}, 4,
         "\nPicture size: 20x5\nPicture has wrong x size of 20, should be 32 or 40 with -a2.\n"
         "Try -w32: the picture is fitted to batari Basic's 32 columns.\n"},
        // Without -a2 a 32-pixel picture and -w32 stay refused as before.
        {{"rows32x11.png", "out.asm"}, 4, "\nPicture size: 32x11" + width32},
        {{"rows32x11.png", "out.asm", "-w32"}, 15, "\nUnknown fit width: 32 (-w20 or -w40)!\n"},
        {{"rows32x11.png", "out.asm", "-w32", "-o0"}, 15, "\nUnknown fit width: 32 (-w20 or -w40)!\n"},
        {{"rows32x11.png", "out.bas", "-w40", "-a2"}, 15, "\nUnknown fit width with -a2: 40 (-w32: batari Basic's 32 columns)!\n"},
        {{"rows32x11.png", "out.bas", "-a2", "-w20"}, 15, "\nUnknown fit width with -a2: 20 (-w32: batari Basic's 32 columns)!\n"},
        {{"rows32x11.png", "out.bas", "-y0", "-a2", "-w32"}, 23,
         "\nUnknown number of fit rows with -a2: 0 (-y1 ... -y31: batari Basic shows at most 31 rows)!\n"},
        {{"rows32x11.png", "out.bas", "-a2", "-w32", "-y32"}, 23,
         "\nUnknown number of fit rows with -a2: 32 (-y1 ... -y31: batari Basic shows at most 31 rows)!\n"},
        {{"rows32x11.png", "out.bas", "-a2", "-a3"}, 19, "\nUnknown preset: 3 (-a1: DASM)!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(echo(c.args));
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(ends_with(r.console, c.console_end)) << r.console;
        EXPECT_FALSE(exists("out.bas"));
        EXPECT_FALSE(exists("out.asm"));
    }
}

TEST_F(batari_basic_run, options_of_assembler_text_are_refused_with_a2)
{
    for (const char* option : {"-11", "-24", "-c", "-d.byte", "-o1", "-r", "-s", "-z", "-f2", "-k2", "-m2", "-nX",
                               "-p=", "-a1", "/C", "-O161", "-xout.bin"}) {
        // Before and after -a2: it counts wherever it stands.
        for (const bool first : {true, false}) {
            const std::vector<std::string> args = first ? std::vector<std::string>{"rows32x11.png", "out.bas", option, "-a2"}
                                                        : std::vector<std::string>{"rows32x11.png", "out.bas", "-a2", option};
            SCOPED_TRACE(echo(args));
            const run_result r = run(args);
            EXPECT_EQ(r.status, 28);
            EXPECT_EQ(r.console, echo(args) + "\nOption \"" + option +
                                     "\" shapes assembler source only: not allowed with -a2 (batari Basic)!\n");
            EXPECT_FALSE(exists("out.bas"));
        }
    }
}

// The console colour of a value as the preview shows it.
std::array<std::uint8_t, 3> console_rgb(const std::string& value, console_standard console)
{
    const int v = std::stoi(value.substr(1), nullptr, 16);
    return console_colours(console)[static_cast<std::size_t>(v / 2)];
}

TEST_F(batari_basic_run, preview_shows_32_columns_from_clock_16_in_the_kernels_rows)
{
    // Up to 11 rows: 16 lines a row, 15 drawn, the last one in the background; more rows: the
    // rows of const pfres, 2 x floor(96 / (rows + 1)) lines, the last one blank as well.
    struct {
        const char* picture;
        std::vector<std::string> args;
        int row_lines;
        int drawn_lines;
    } const cases[] = {
        {"rows32x7.png", {"-t1"}, 16, 15},
        {"rows32x11.png", {"-t2", "-u"}, 16, 15},
        {"rows40x11_outer.png", {}, 16, 15},
        {"rows32x20.png", {"-t1"}, 8, 7},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {c.picture, "out.bas", "-a2", "-vp.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(echo(args));
        ASSERT_EQ(run(args).status, 0);
        const std::string text = output("out.bas");
        const std::vector<std::string> rows = block(text, " playfield:");
        const std::vector<std::string> colours = block(text, " pfcolors:");
        const std::vector<std::string> backgrounds = block(text, " bkcolors:");
        const console_standard console = std::find(c.args.begin(), c.args.end(), "-t2") != c.args.end()
                                             ? console_standard::pal
                                             : console_standard::ntsc;
        const rgb_picture preview = decode_png(dir / "p.png");
        ASSERT_EQ(preview.width, 160);
        ASSERT_EQ(preview.height, static_cast<int>(rows.size()) * c.row_lines);
        int wrong = 0;
        for (int line = 0; line < preview.height; ++line) {
            const std::size_t y = static_cast<std::size_t>(line / c.row_lines);
            const bool drawn = line % c.row_lines < c.drawn_lines;
            const std::array<std::uint8_t, 3> set = colours.empty() ? std::array<std::uint8_t, 3>{255, 255, 255}
                                                                    : console_rgb(colours[y], console);
            const std::array<std::uint8_t, 3> clear = backgrounds.empty() ? std::array<std::uint8_t, 3>{0, 0, 0}
                                                                          : console_rgb(backgrounds[y], console);
            for (int x = 0; x < 160; ++x) {
                const bool on = drawn && x >= 16 && x < 144 && rows[y][static_cast<std::size_t>((x - 16) / 4)] == 'X';
                const std::array<std::uint8_t, 3>& want = on ? set : clear;
                const std::uint8_t* got = &preview.rgb[3 * (static_cast<std::size_t>(line) * 160 + static_cast<std::size_t>(x))];
                wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace

namespace {

TEST_F(batari_basic_run, an_animated_gif_gives_its_first_frame)
{
    // walk.gif (tests/fixtures/frames): four frames of 40 x 12, 48 rows stacked, the first one
    // with a marker pixel in column 39 of its top row; fitted, four frames of 4 rows.
    fs::copy_file(fs::path(TARNOV_FIXTURES) / "frames" / "walk.gif", dir / "walk.gif");
    const run_result whole = run({"walk.gif", "out.bas", "-a2"});
    ASSERT_EQ(whole.status, 0) << whole.console;
    const std::vector<std::string> rows = block(output("out.bas"), " playfield:");
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], std::string(32, '.'));
    EXPECT_EQ(rows[1], "XXXXXX" + std::string(26, '.'));
    EXPECT_NE(whole.console.find("\n4 frames: batari Basic's playfield takes the first"), std::string::npos);
    EXPECT_NE(whole.console.find("\nWarning: columns 0 ... 3 and 36 ... 39 hold set pixels"), std::string::npos);
    EXPECT_NE(output("out.bas").find("const pfres = 13\n"), std::string::npos);
    const run_result fitted = run({"walk.gif", "out.bas", "-a2", "-w32"});
    ASSERT_EQ(fitted.status, 0) << fitted.console;
    EXPECT_EQ(block(output("out.bas"), " playfield:").size(), 4u);
}

}  // namespace
