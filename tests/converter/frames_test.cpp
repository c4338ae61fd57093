// Frames with the built tarnov: a sheet cut by -f, an animated GIF, each frame's tables as the
// frame converted alone, equal frames sharing one copy, the pointer tables as DASM reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_fixture.h"

namespace fs = std::filesystem;

namespace {

class frames_run : public conversion_run {
protected:
    void SetUp() override
    {
        conversion_run::SetUp();
        for (const char* name : {"sheet.png", "sheet_equal.png", "frame0.png", "frame1.png", "frame2.png",
                                 "frame3.png", "walk.gif", "walk_rects.gif", "rows_carry.png", "rows_carry0.png",
                                 "rows_carry1.png", "rows_carry2.png"})
            fs::copy_file(fs::path(TARNOV_FIXTURES) / "frames" / name, dir / name);
    }

};

// The tables of a source, each label (without "_k" and the colon) with its lines: what a frame
// table holds, to compare with the same picture converted alone. A frame whose labels are set
// equal to an earlier frame's ("screen_pf0a_3 = screen_pf0a_1") has that frame's tables.
std::map<std::string, std::string> tables(const std::string& source, const std::string& frame_suffix)
{
    if (!frame_suffix.empty()) {
        const std::size_t equal = source.find(frame_suffix + " = ");
        if (equal != std::string::npos) {
            const std::size_t from = equal + frame_suffix.size() + 3;
            const std::string target = source.substr(from, source.find('\n', from) - from);
            return tables(source, target.substr(target.rfind('_')));
        }
    }
    std::map<std::string, std::string> found;
    std::istringstream lines(source);
    std::string line;
    std::string label;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != ' ' && line.back() == ':') {
            label = line.substr(0, line.size() - 1);
            if (!frame_suffix.empty()) {
                if (label.size() <= frame_suffix.size() ||
                    label.compare(label.size() - frame_suffix.size(), frame_suffix.size(), frame_suffix) != 0) {
                    label.clear();
                    continue;
                }
                label.resize(label.size() - frame_suffix.size());
            }
            found[label];
            continue;
        }
        if (!label.empty() && !line.empty() && line[0] == ' ' && line.find("IF ") == std::string::npos &&
            line.find("ALIGN") == std::string::npos && line.find("ENDIF") == std::string::npos)
            found[label] += line + "\n";
        else if (!line.empty() && line[0] != ' ')
            label.clear();
    }
    return found;
}

// Every frame's tables are those of the frame converted alone, in each mode, bytes and words,
// hex and binary, upside down and not, with colour and background tables.
TEST_F(frames_run, each_frames_tables_are_the_frame_converted_alone)
{
    const std::vector<std::vector<std::string>> option_sets = {
        {"-a1"}, {"-a1", "-m1"}, {"-a1", "-m2", "-t1"}, {"-a1", "-o225", "-t2", "-u"}, {"-o3", "-m2"},
        {"-a1", "-o65", "-d.word"}, {"-a1", "-o194", "-m1", "-u"},
    };
    for (const auto& options : option_sets) {
        std::vector<std::string> with_frames = options;
        with_frames.push_back("-f12");
        const std::string sheet = converted("sheet.png", with_frames);
        ASSERT_FALSE(sheet.empty());
        EXPECT_EQ(sheet.rfind("screen_pfframes = 4\n", 0), 0u) << options.back();
        for (int k = 0; k < 4; ++k) {
            const std::string alone = converted("frame" + std::to_string(k) + ".png", options);
            const auto expected = tables(alone, "");
            const auto got = tables(sheet, "_" + std::to_string(k));
            EXPECT_TRUE(got == expected) << "frame " << k << " with " << options.back();
        }
        if (options[0] == "-a1") {
            EXPECT_NE(sheet.find("\nscreen_pfheight = 12\n"), std::string::npos) << options.back();
        }
    }
}

// A frame's colour tables start as one picture's: a top row without background (or set)
// pixels takes 0, not the last value of the frame above.
TEST_F(frames_run, each_frames_colour_tables_start_afresh)
{
    for (const char* table : {"-t1", "-t2"}) {
        const std::string sheet = converted("rows_carry.png", {"-a1", table, "-u", "-f4"});
        for (int k = 0; k < 3; ++k) {
            const auto expected = tables(converted("rows_carry" + std::to_string(k) + ".png", {"-a1", table, "-u"}), "");
            EXPECT_TRUE(tables(sheet, "_" + std::to_string(k)) == expected) << table << " frame " << k;
        }
    }
}

// A frame equal to an earlier one writes no tables: its labels are the earlier one's.
TEST_F(frames_run, an_equal_frame_shares_the_earlier_frames_tables)
{
    const std::string source = converted("sheet_equal.png", {"-a1", "-t1", "-f12"});
    for (const char* block : {"col", "0a", "1a", "2a", "0b", "1b", "2b"}) {
        const std::string name = std::string("screen_pf") + block;
        EXPECT_NE(source.find("\n" + name + "_2 = " + name + "_0\n"), std::string::npos) << block;
        EXPECT_EQ(source.find("\n" + name + "_2:"), std::string::npos) << block;
        EXPECT_NE(source.find("\n" + name + "_3:"), std::string::npos) << block;
    }
}

// An animated GIF gives the frames of the stacked sheet, with full frames and with frame
// rectangles kept over the frame before.
TEST_F(frames_run, an_animated_gif_gives_the_tables_of_its_stacked_sheet)
{
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-a1", "-t1"}, std::vector<std::string>{"-m2", "-u"}}) {
        std::vector<std::string> with_frames = options;
        with_frames.push_back("-f12");
        const std::string sheet = converted("sheet.png", with_frames);
        EXPECT_TRUE(converted("walk.gif", options) == sheet) << options.back();
        EXPECT_TRUE(converted("walk_rects.gif", options) == sheet) << options.back();
        EXPECT_TRUE(converted("walk.gif", with_frames) == sheet) << options.back();
    }
    // -f cuts the stacked frames anew: two frames of 24 rows.
    const std::string halves = converted("walk.gif", {"-a1", "-f24"});
    EXPECT_EQ(halves.rfind("screen_pfframes = 2\nscreen_pfheight = 24\n", 0), 0u);
}

// Fitted, every frame is fitted alone; with a level given, its decisions are those of the frame
// fitted alone. Without one, one level for all frames is chosen and said once.
TEST_F(frames_run, fitted_frames_are_each_fitted_alone)
{
    const std::string sheet = converted("sheet.png", {"-a1", "-w20", "-l100", "-f12"});
    for (int k = 0; k < 4; ++k) {
        const auto expected = tables(converted("frame" + std::to_string(k) + ".png", {"-a1", "-w20", "-l100"}), "");
        EXPECT_TRUE(tables(sheet, "_" + std::to_string(k)) == expected) << "frame " << k;
    }
    const run_result automatic = run({"sheet.png", "out.asm", "-w40", "-f12"});
    ASSERT_EQ(automatic.status, 0) << automatic.console;
    EXPECT_EQ(automatic.console.find("(Otsu)"), automatic.console.rfind("(Otsu)")) << automatic.console;
}

// DASM places the frame tables and the pointer tables hold their addresses.
TEST_F(frames_run, dasm_assembles_the_pointer_tables_to_the_frames_addresses)
{
    ASSERT_FALSE(converted("sheet_equal.png", {"-a1", "-t1", "-f12"}).empty());
    write_file(dir / "frames.asm", "        processor 6502\n        ORG $F000\n        INCLUDE \"out.asm\"\n");
    const std::string assemble = "cd '" + dir.string() + "' && dasm frames.asm -f3 -oframes.bin -sframes.sym >/dev/null";
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    std::map<std::string, unsigned> symbols;
    std::ifstream list(dir / "frames.sym");
    std::string name;
    std::string value;
    while (list >> name >> value)
        if (value.find_first_not_of("0123456789abcdef") == std::string::npos)
            symbols[name] = static_cast<unsigned>(std::stoul(value, nullptr, 16));
    const std::string image = read_file(dir / "frames.bin");
    const auto byte_at = [&](unsigned address) { return static_cast<unsigned>(static_cast<std::uint8_t>(image.at(address - 0xF000))); };
    for (const char* block : {"col", "0a", "1a", "2a", "0b", "1b", "2b"}) {
        const std::string base = std::string("screen_pf") + block;
        ASSERT_EQ(symbols.count(base + "_lo"), 1u) << block;
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned address = symbols.at(base + "_" + std::to_string(k));
            EXPECT_EQ(byte_at(symbols.at(base + "_lo") + k), address & 0xFF) << block << " " << k;
            EXPECT_EQ(byte_at(symbols.at(base + "_hi") + k), address >> 8) << block << " " << k;
            // Guarded: no frame table crosses a page.
            EXPECT_EQ(address >> 8, (address + 11) >> 8) << block << " " << k;
        }
        EXPECT_EQ(symbols.at(base + "_2"), symbols.at(base + "_0")) << block;
    }
}

// Rows that make no whole number of frames, no rows per frame, and ORG lines are refused.
TEST_F(frames_run, refusals_say_why)
{
    struct {
        std::vector<std::string> args;
        int status;
        const char* end;
    } const cases[] = {
        {{"sheet.png", "out.asm", "-f10"}, 25, "\nPicture of 48 rows does not divide into frames of 10 rows (-f)!\n"},
        {{"sheet.png", "out.asm", "-w40", "-f10"}, 25,
         "\nPicture of 48 rows does not divide into frames of 10 rows (-f)!\n"},
        {{"sheet.png", "out.asm", "-f0"}, 24, "\nUnknown number of rows per frame: 0 (-f1 or more)!\n"},
        {{"sheet.png", "out.asm", "-f12", "-r"}, 26,
         "\nFrame tables (-f) cannot be placed by ORG lines (-r): -a1 places each with the page guard!\n"},
        {{"walk.gif", "out.asm", "-r"}, 0, nullptr},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << r.console;
        if (c.end != nullptr) {
            EXPECT_TRUE(ends_with(r.console, c.end)) << r.console;
            EXPECT_FALSE(exists("out.asm"));
        }
    }
}

}  // namespace

namespace {

// The .gif preview of frames: one GIF frame per frame, each the stacked preview's rows of that
// frame, shown as long as the cartridge shows it (8 video frames: 13 hundredths NTSC, 16 PAL).
TEST_F(frames_run, a_gif_preview_holds_the_stacked_previews_frames)
{
    for (const char* table : {"-t1", "-t2"}) {
        ASSERT_FALSE(converted("sheet.png", {"-f12", table, "-u", "-k2", "-vstacked.png"}).empty());
        ASSERT_FALSE(converted("sheet.png", {"-f12", table, "-u", "-k2", "-vframes.gif"}).empty());
        const std::string stacked_rgb = "convert '" + (dir / "stacked.png").string() + "' -depth 8 rgb:'" +
                                        (dir / "stacked.rgb").string() + "'";
        const std::string frames_rgb = "convert '" + (dir / "frames.gif").string() + "' -coalesce -depth 8 rgb:'" +
                                       (dir / "frames.rgb").string() + "'";
        const std::string delays = "identify -format '%T %w %h\\n' '" + (dir / "frames.gif").string() + "' > '" +
                                   (dir / "delays.txt").string() + "'";
        ASSERT_EQ(std::system(stacked_rgb.c_str()), 0);
        ASSERT_EQ(std::system(frames_rgb.c_str()), 0);
        ASSERT_EQ(std::system(delays.c_str()), 0);
        // Four frames of 12 rows of 2 lines, 160 pixels wide, stacked in order.
        EXPECT_TRUE(read_file(dir / "frames.rgb") == read_file(dir / "stacked.rgb")) << table;
        const std::string delay = std::string(table) == "-t2" ? "16" : "13";
        std::string expected;
        for (int k = 0; k < 4; ++k)
            expected += delay + " 160 24\n";
        EXPECT_EQ(read_file(dir / "delays.txt"), expected) << table;
    }
    // One picture keeps the PCX file a .gif name always gave.
    ASSERT_FALSE(converted("frame0.png", {"-vone.gif"}).empty());
    EXPECT_EQ(read_file(dir / "one.gif").substr(0, 1), std::string(1, '\x0a'));
}

}  // namespace
