// The cartridge of -x in whole runs: the 4 KB image beside an unchanged source, its settings,
// and each refusal's status and line, which leaves an earlier image as it was. That the image
// holds DASM's bytes is checked against DASM itself (tests/examples/cart_writer_test.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/cartridge_writer.h"
#include "converter/options.h"
#include "tests/converter/conversion_fixture.h"

namespace {

// The options read from a command line of in.pcx out.asm and these.
parsed_options read(std::vector<std::string> options)
{
    std::vector<std::string> args = {"tarnov", "in.pcx", "out.asm"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return read_command_line(argv.data());
}

TEST(cartridge_option, settings_before_the_name_each_end_in_a_comma)
{
    struct setting_case {
        const char* option;
        const char* file;
        cartridge_frame frame;
        int time;
    };
    const setting_case cases[] = {
        {"-xcart.bin", "cart.bin", cartridge_frame::of_colour_table, default_frame_time},
        {"-xpal,cart.bin", "cart.bin", cartridge_frame::pal, default_frame_time},
        {"/Xntsc,time255,c", "c", cartridge_frame::ntsc, 255},
        {"-xtime1,pal,c", "c", cartridge_frame::pal, 1},
        // Not a setting: the name as given.
        {"-x./pal,c", "./pal,c", cartridge_frame::of_colour_table, default_frame_time},
        {"-xtimex,c", "timex,c", cartridge_frame::of_colour_table, default_frame_time},
        {"-xpal", "pal", cartridge_frame::of_colour_table, default_frame_time},
    };
    for (const setting_case& c : cases) {
        const parsed_options parsed = read({c.option});
        ASSERT_EQ(parsed.status, 0) << c.option;
        EXPECT_EQ(parsed.options.cartridge_file, c.file) << c.option;
        EXPECT_EQ(parsed.options.cartridge_standard, c.frame) << c.option;
        EXPECT_EQ(parsed.options.frame_time, c.time) << c.option;
    }
}

TEST(cartridge_option, the_frame_follows_the_colour_table_unless_a_setting_names_it)
{
    EXPECT_FALSE(cartridge_pal(read({"-xc"}).options));
    EXPECT_TRUE(cartridge_pal(read({"-t2", "-xc"}).options));
    EXPECT_FALSE(cartridge_pal(read({"-t2", "-xntsc,c"}).options));
    EXPECT_TRUE(cartridge_pal(read({"-t1", "-xpal,c"}).options));
}

class cartridge_run : public conversion_run {
protected:
    // The bytes of a file in the run directory.
    std::string bytes(const char* name) { return read_file(dir / name); }
};

TEST_F(cartridge_run, writes_a_4_kb_image_beside_the_same_source)
{
    picture("modes40.pcx");
    const std::string plain = converted("modes40.pcx", {"-r", "-d.byte"});
    const run_result r = run({"modes40.pcx", "out.asm", "-r", "-d.byte", "-xcart.bin"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(output(), plain);
    const std::string image = bytes("cart.bin");
    ASSERT_EQ(image.size(), cartridge_bytes);
    // The code starts at $f000 (sei, cld) and every vector leads there.
    EXPECT_EQ(image.substr(0, 2), "\x78\xd8");
    EXPECT_EQ(image.substr(cartridge_bytes - 6), std::string("\x00\xf0\x00\xf0\x00\xf0", 6));
    // The three rows of PF0 (mode 3's first playfield table), bottom row first, at $fa00.
    const std::string source = output();
    EXPECT_NE(source.find("ORG $fa00"), std::string::npos);
    // A second run replaces the image whole.
    const run_result again = run({"modes40.pcx", "out.asm", "-o33", "-xcart.bin"});
    ASSERT_EQ(again.status, 0) << again.console;
    EXPECT_EQ(bytes("cart.bin").size(), cartridge_bytes);
}

struct refusal_case {
    const char* picture;
    std::vector<std::string> options;
    int status;
    std::string last_line;
};

class cartridge_refusals : public cartridge_run, public testing::WithParamInterface<refusal_case> {};

TEST_P(cartridge_refusals, end_with_their_status_and_line_and_leave_the_old_image)
{
    const refusal_case& c = GetParam();
    // The converter's fixtures, and the examples' animation too large for the cartridge.
    const std::filesystem::path fixtures(TARNOV_FIXTURES);
    const std::filesystem::path from = std::filesystem::exists(fixtures / "converter" / c.picture)
                                           ? fixtures / "converter" / c.picture
                                           : fixtures / "examples" / c.picture;
    std::filesystem::copy_file(from, dir / c.picture);
    std::filesystem::create_directory(dir / "folder");
    { std::ofstream(dir / "cart.bin") << "before"; }
    std::vector<std::string> args{c.picture, "out.asm"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const run_result r = run(args);
    EXPECT_EQ(r.status, c.status) << r.console;
    ASSERT_GE(r.console.size(), c.last_line.size()) << r.console;
    EXPECT_EQ(r.console.substr(r.console.size() - c.last_line.size()), c.last_line) << r.console;
    EXPECT_EQ(bytes("cart.bin"), "before");
}

INSTANTIATE_TEST_SUITE_P(
    cases, cartridge_refusals,
    testing::Values(
        refusal_case{"tall2048.pcx", {"-xcart.bin"}, 31,
                     "\nCartridge \"cart.bin\" not written: the picture has 2048 rows, more than the 192 picture "
                     "lines of an NTSC frame.\n"},
        refusal_case{"no_rows.pcx", {"-xcart.bin"}, 31,
                     "\nCartridge \"cart.bin\" not written: the picture has no rows.\n"},
        refusal_case{"tall2048.pcx", {"-t2", "-k2", "-xcart.bin"}, 31,
                     "\nCartridge \"cart.bin\" not written: the picture has 2048 rows of 2 scanlines, 4096 lines, "
                     "more than the 228 picture lines of a PAL frame.\n"},
        refusal_case{"tall2048.pcx", {"-f1", "-a1", "-xcart.bin"}, 31,
                     "\nCartridge \"cart.bin\" not written: 2048 frames: the display program shows 1 ... 256.\n"},
        // Three frames of 192 rows in mode 3: 18 tables of 192 bytes, each on a page of its own.
        refusal_case{"frames_big.png", {"-f192", "-a1", "-xcart.bin"}, 31,
                     "\nCartridge \"cart.bin\" not written: the tables need 4616 bytes, more than the 3870 bytes "
                     "a 4 KB cartridge has for them.\n"},
        refusal_case{"modes40.pcx", {"-xtime0,cart.bin"}, 29,
                     "\nUnknown frame time: 0 (-xtime1,FILE ... -xtime255,FILE)!\n"},
        refusal_case{"modes40.pcx", {"-xpal,time256,cart.bin"}, 29,
                     "\nUnknown frame time: 256 (-xtime1,FILE ... -xtime255,FILE)!\n"},
        refusal_case{"modes40.pcx", {"-xpal,"}, 2, "\nUnkown comand line parameter 'x'!\n"},
        refusal_case{"modes40.pcx", {"-xout.asm"}, 30,
                     "\nCartridge file \"out.asm\" must differ from infile, outfile and preview file!\n"},
        refusal_case{"modes40.pcx", {"-x./modes40.pcx"}, 30,
                     "\nCartridge file \"./modes40.pcx\" must differ from infile, outfile and preview file!\n"},
        refusal_case{"modes40.pcx", {"-vp.png", "-xp.png"}, 30,
                     "\nCartridge file \"p.png\" must differ from infile, outfile and preview file!\n"},
        refusal_case{"modes40.pcx", {"-xfolder"}, 32, "\nCouldn't write cartridge file \"folder\".\n"},
        refusal_case{"modes40.pcx", {"-xnone/cart.bin"}, 32, "\nCouldn't write cartridge file \"none/cart.bin\".\n"}));

}  // namespace
