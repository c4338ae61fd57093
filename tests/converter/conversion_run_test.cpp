// The whole conversion run: the built tarnov in a temporary directory, its output files,
// console text and exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct run_result {
    int status = -1;
    std::string console;
};

class conversion_run : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.made());
        dir = work.path();
    }

    // Copies a fixture picture into the run directory.
    void picture(const char* name)
    {
        fs::copy_file(fs::path(TARNOV_FIXTURES) / "converter" / name, dir / name);
    }

    // Runs tarnov with the arguments in the run directory; file_size_limit > 0 limits the size
    // of the files it may write.
    run_result run(const std::vector<std::string>& args, long file_size_limit = 0)
    {
        const fs::path console = dir / ".console";
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(127);
            if (file_size_limit > 0) {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<std::string> all = {TARNOV_EXE};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(TARNOV_EXE, argv.data());
            _exit(127);
        }
        int wait_status = 0;
        waitpid(pid, &wait_status, 0);
        run_result r;
        r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
        r.console = read_file(console);
        fs::remove(console);
        return r;
    }

    // The console echo of a command line.
    static std::string echo(const std::vector<std::string>& args)
    {
        std::string text = "\nCall of " + std::string(TARNOV_EXE);
        for (const std::string& a : args)
            text += " " + a;
        return text + "\n";
    }

    std::string output(const char* name = "out.asm") { return read_file(dir / name); }
    bool exists(const char* name) { return fs::exists(dir / name); }

    temp_dir work{"tarnov_run"};
    fs::path dir;
};

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The usage text of the original option set, byte for byte, then the lines of -t and -v.
const char* const original_usage_text =
    "Usage: tarnov <infile> <outfile> [options]\n"
    "\n-h Help\n-H Help\n-? Help\n"
    "\n-1# number of indent spaces before DATA statement (8==default)\n"
    "\n-2# number of indent spaces after DATA statement (3==default)\n"
    "\n-b# number of background color (0==default)\n"
    "\n-c enable comment at output file start (default==disabled)\n"
    "\n-r insert ORG statements (starting with $fa00) (default==disabled)\n"
    "\n-dSTRING data statement (default==\"DB\"/\"DW\")\n"
    "\n-o# Outputmode (decimal number):"
    "\n             : bit 7 set   == binary output (default)"
    "\n             : bit 7 clear == hex output"
    "\n             : bit 6 set   == word output"
    "\n             : bit 6 clear == byte output (default)"
    "\n             : bit 5 set   == upside down output (default)"
    "\n             : bit 5 clear == correct output"
    "\n             : bit 4 not used"
    "\n             : bit 0-3 number of values per line (1==default)\n"
    "\n-m# Playfield mode (decimal number):"
    "\n             : 1           == PLAYFIELD_MIRROR (only 20 bit used 012012)"
    "\n             : 2           == PLAYFIELD_MIRROR_MODE (playfields 012210)"
    "\n             : 3 (default) == PLAYFIELD_DOUBLE_MODE (playfields 012012)\n"
    "\n-nSTRING string for pre data name (default==\"screen_pf\")\n"
    "\n-pSTRING string for post data name (default==\":\")";
const std::string usage_text = std::string(original_usage_text) +
    "\n"
    "\n-t# colour table, one colour per row, before the playfield data (decimal number):"
    "\n             : 0 (default) == no colour table"
    "\n             : 1           == NTSC colours"
    "\n             : 2           == PAL colours\n"
    "\n-vFILE write a preview picture of the playfield (PCX, PNG when FILE ends in .png)";

TEST_F(conversion_run, too_few_arguments_echo_the_command_line_and_print_the_usage)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 std::vector<std::string>{"two_rows.pcx"}}) {
        const run_result r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.console, echo(args) + usage_text);
    }
    const run_result help = run({"a.pcx", "b.asm", "-?"});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.console, echo({"a.pcx", "b.asm", "-?"}) + usage_text);
}

TEST_F(conversion_run, infile_and_outfile_must_not_name_the_same_file)
{
    picture("two_rows.pcx");
    const std::string original = read_file(dir / "two_rows.pcx");
    fs::create_hard_link(dir / "two_rows.pcx", dir / "linked.pcx");
    fs::create_directory(dir / "sub");
    struct {
        const char* in;
        const char* out;
    } const cases[] = {
        {"two_rows.pcx", "two_rows.pcx"},
        {"missing.pcx", "missing.pcx"},  // equal names need no file
        {"two_rows.pcx", "./two_rows.pcx"},
        {"two_rows.pcx", "sub/../two_rows.pcx"},
        {"linked.pcx", "two_rows.pcx"},
    };
    for (const auto& c : cases) {
        const run_result r = run({c.in, c.out, "-c"});
        EXPECT_EQ(r.status, 1) << c.out;
        EXPECT_EQ(r.console, echo({c.in, c.out, "-c"}) + c.in + " == " + c.out + ", NOT ALLOWED\n");
    }
    EXPECT_EQ(read_file(dir / "two_rows.pcx"), original);
    EXPECT_FALSE(exists("tool_log.txt"));
}

TEST_F(conversion_run, option_errors_stop_before_the_toolkit_starts)
{
    picture("two_rows.pcx");
    struct {
        std::vector<std::string> options;
        int status;
        const char* message;
    } const cases[] = {
        {{"-x"}, 2, "\nUnkown comand line parameter 'x'!\n"},
        {{"picture2.pcx"}, 2, "\nUnkown comand line parameter 'i'!\n"},
        {{"-o16"}, 10, "\nModebits set: 00010000\nZero data per line not allowed!"},
        {{"-m0"}, 11, "\nUnkown playfield mode: 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"two_rows.pcx", "out.asm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run(args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.console, echo(args) + c.message);
        EXPECT_FALSE(exists("out.asm"));
        EXPECT_FALSE(exists("tool_log.txt"));
    }
}

// The two-row picture: row 0 has x 0 and x 4 on, row 1 has x 19 on.
TEST_F(conversion_run, two_row_picture_with_the_defaults)
{
    picture("two_rows.pcx");
    const run_result r = run({"two_rows.pcx", "out.asm"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.rfind(echo({"two_rows.pcx", "out.asm"}), 0), 0u);
    EXPECT_NE(r.console.find("\nPicture size: 20x2"), std::string::npos);
    EXPECT_EQ(output(),
              "screen_pf0a:\n"
              "        DB   %00000000\n"
              "        DB   %00010000\n"
              "screen_pf1a:\n"
              "        DB   %00000000\n"
              "        DB   %10000000\n"
              "screen_pf2a:\n"
              "        DB   %10000000\n"
              "        DB   %00000000\n");
    EXPECT_FALSE(exists("tool_log.txt"));
}

TEST_F(conversion_run, two_row_picture_with_comments_org_and_two_hex_values_per_line)
{
    picture("two_rows.pcx");
    const run_result r = run({"two_rows.pcx", "out.asm", "-c", "-r", "-o2"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nModebits set: 00000010"), std::string::npos);
    EXPECT_EQ(output(),
              ";100000001000000000000000\n"
              ";000000000000000000000001\n"
              "        ORG $fa00\n"
              "screen_pf0a:\n"
              "        DB   $10, $00\n"
              "        ORG $fb00\n"
              "screen_pf1a:\n"
              "        DB   $80, $00\n"
              "        ORG $fc00\n"
              "screen_pf2a:\n"
              "        DB   $00, $80\n");
}

TEST_F(conversion_run, two_row_picture_as_words)
{
    picture("two_rows.pcx");
    ASSERT_EQ(run({"two_rows.pcx", "out.asm", "-o66"}).status, 0);
    EXPECT_EQ(output(),
              "screen_pf0a:\n        DW   $0010\n"
              "screen_pf1a:\n        DW   $0080\n"
              "screen_pf2a:\n        DW   $8000\n");
}

TEST_F(conversion_run, twenty_pixel_picture_is_the_same_in_every_playfield_mode)
{
    picture("two_rows.pcx");
    ASSERT_EQ(run({"two_rows.pcx", "default.asm", "-c", "-r"}).status, 0);
    for (const char* mode : {"-m1", "-m2", "-m3"}) {
        ASSERT_EQ(run({"two_rows.pcx", "out.asm", "-c", "-r", mode}).status, 0);
        EXPECT_EQ(output(), output("default.asm")) << mode;
    }
}

// modes40.pcx, 40 x 3: row 0 x 0, 20, 39 in colour 1; row 1 x 4 in colour 5 and x 36 in
// colour 2; row 2 colour 5 everywhere but x 10 (colour 0).
TEST_F(conversion_run, forty_pixel_picture_in_the_three_playfield_modes)
{
    picture("modes40.pcx");
    struct {
        std::vector<std::string> options;
        const char* source;
    } const cases[] = {
        {{"-m3", "-o3", "-c"},
         ";100000000000000000000000100000000000000000000001\n"
         ";000000001000000000000000000000000000000000001000\n"
         ";111100001111110111111111111100001111111111111111\n"
         "screen_pf0a:\n        DB   $10, $00, $f0\n"
         "screen_pf1a:\n        DB   $00, $80, $fd\n"
         "screen_pf2a:\n        DB   $00, $00, $ff\n"
         "screen_pf0b:\n        DB   $10, $00, $f0\n"
         "screen_pf1b:\n        DB   $00, $00, $ff\n"
         "screen_pf2b:\n        DB   $80, $10, $ff\n"},
        {{"-m2", "-o3", "-c"},
         ";100000000000000000000000100000000000000000010000\n"
         ";000000001000000000000000000000000000000010000000\n"
         ";111100001111110111111111111111111111111111110000\n"
         "screen_pf0a:\n        DB   $10, $00, $f0\n"
         "screen_pf1a:\n        DB   $00, $80, $fd\n"
         "screen_pf2a:\n        DB   $00, $00, $ff\n"
         "screen_pf2b:\n        DB   $80, $00, $ff\n"
         "screen_pf1b:\n        DB   $00, $00, $ff\n"
         "screen_pf0b:\n        DB   $10, $80, $f0\n"},
        {{"-m1", "-o3", "-c"},
         ";100000000000000000000000\n"
         ";000000001000000000000000\n"
         ";111100001111110111111111\n"
         "screen_pf0a:\n        DB   $10, $00, $f0\n"
         "screen_pf1a:\n        DB   $00, $80, $fd\n"
         "screen_pf2a:\n        DB   $00, $00, $ff\n"},
        // Background 5: colour 0 counts as on, colour 5 as off.
        {{"-b5", "-o3"},
         "screen_pf0a:\n        DB   $f0, $f0, $00\n"
         "screen_pf1a:\n        DB   $ff, $7f, $02\n"
         "screen_pf2a:\n        DB   $ff, $ff, $00\n"
         "screen_pf0b:\n        DB   $f0, $f0, $00\n"
         "screen_pf1b:\n        DB   $ff, $ff, $00\n"
         "screen_pf2b:\n        DB   $ff, $ff, $00\n"},
        // Background 256 matches no colour index.
        {{"-b256", "-o3", "-m1"},
         "screen_pf0a:\n        DB   $f0, $f0, $f0\n"
         "screen_pf1a:\n        DB   $ff, $ff, $ff\n"
         "screen_pf2a:\n        DB   $ff, $ff, $ff\n"},
        // Upside down, two words per line: the comments still run from the top row down.
        {{"-o98", "-c", "-m1", "-nPF", "-p", "-10", "-21", "-dWORD"},
         ";100000000000000000000000\n"
         ";000000001000000000000000\n"
         ";111100001111110111111111\n"
         "PF0a\nWORD $00f0, $0010\n"
         "PF1a\nWORD $80fd, $0000\n"
         "PF2a\nWORD $00ff, $0000\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"modes40.pcx", "out.asm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run(args);
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_NE(r.console.find("\nPicture size: 40x3"), std::string::npos);
        EXPECT_EQ(output(), c.source) << c.options[0];
    }
}

TEST_F(conversion_run, pictures_of_other_encoders)
{
    picture("planar_netpbm.pcx");
    picture("palette_magick.pcx");
    ASSERT_EQ(run({"planar_netpbm.pcx", "out.asm", "-c", "-r"}).status, 0);
    EXPECT_EQ(output(), read_file(fs::path(TARNOV_FIXTURES) / "converter" / "planar_netpbm_c_r.asm"));
    ASSERT_EQ(run({"palette_magick.pcx", "out.asm", "-m2", "-o194"}).status, 0);
    EXPECT_EQ(output(), read_file(fs::path(TARNOV_FIXTURES) / "converter" / "palette_magick_m2_o194.asm"));
}

TEST_F(conversion_run, picture_of_2048_rows_converts_whole)
{
    picture("tall2048.pcx");
    const run_result r = run({"tall2048.pcx", "out.asm", "-o111"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nPicture size: 20x2048"), std::string::npos);
    EXPECT_EQ(output(), read_file(fs::path(TARNOV_FIXTURES) / "converter" / "tall2048_o111.asm"));
}

TEST_F(conversion_run, picture_without_rows_gives_the_labels_only)
{
    picture("no_rows.pcx");
    const run_result r = run({"no_rows.pcx", "out.asm", "-r"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nPicture size: 20x-3"), std::string::npos);
    EXPECT_EQ(output(), "        ORG $fa00\nscreen_pf0a:\n"
                        "        ORG $fb00\nscreen_pf1a:\n"
                        "        ORG $fc00\nscreen_pf2a:\n");
}

TEST_F(conversion_run, refused_pictures_leave_no_output_file)
{
    picture("width21.pcx");
    picture("tall2049.pcx");
    write_file(dir / "text.pcx", "this is no picture\n");
    write_file(dir / "out.asm", "kept\n");
    struct {
        std::vector<std::string> args;
        int status;
        const char* end;
    } const cases[] = {
        {{"width21.pcx", "new.asm"}, 4,
         "\nPicture size: 21x1\nPicture has wrong x size of 21, should be either 20 or 40.\n"},
        {{"tall2049.pcx", "new.asm"}, 4,
         "\nPicture size: 20x2049\nPicture has wrong y size of 2049, should be at most 2048.\n"},
        {{"missing.pcx", "new.asm"}, 3, "Error loading picture file \"missing.pcx\"\n"},
        {{"text.pcx", "new.asm"}, 3, "Error loading picture file \"text.pcx\"\n"},
        // Options before the file names are file names.
        {{"-c", "new.asm"}, 3, "Error loading picture file \"-c\"\n"},
        {{"tall2049.pcx", "out.asm", "-c"}, 4, "should be at most 2048.\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_TRUE(ends_with(r.console, c.end)) << r.console;
        EXPECT_FALSE(exists("new.asm"));
    }
    EXPECT_EQ(output(), "kept\n") << "a refused picture leaves an existing output file alone";
}

TEST_F(conversion_run, output_file_that_cannot_be_opened)
{
    picture("two_rows.pcx");
    const run_result r = run({"two_rows.pcx", "no/such/dir/out.asm"});
    EXPECT_EQ(r.status, 6);
    EXPECT_TRUE(ends_with(r.console, "\nCouldn't open output file \"no/such/dir/out.asm\".\n")) << r.console;
}

TEST_F(conversion_run, failed_writes_report_status_6_and_leave_no_partial_file)
{
    picture("tall2048.pcx");
    const run_result full = run({"tall2048.pcx", "/dev/full"});
    EXPECT_EQ(full.status, 6);
    EXPECT_TRUE(ends_with(full.console, "\nCouldn't write output file \"/dev/full\".\n")) << full.console;
    struct stat info {};
    ASSERT_EQ(stat("/dev/full", &info), 0) << "the device stays";
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // A file size limit makes the writes fail part way: the file is removed, also when it
    // existed before the run.
    for (bool existed : {false, true}) {
        if (existed)
            write_file(dir / "out.asm", "old\n");
        const run_result r = run({"tall2048.pcx", "out.asm"}, 4096);
        EXPECT_EQ(r.status, 6);
        EXPECT_TRUE(ends_with(r.console, "\nCouldn't write output file \"out.asm\".\n")) << r.console;
        EXPECT_FALSE(exists("out.asm"));
    }
}

TEST_F(conversion_run, long_labels_and_statements_are_written_whole)
{
    picture("two_rows.pcx");
    const std::string prefix(3000, 'p');
    const std::string statement(700, 's');
    ASSERT_EQ(run({"two_rows.pcx", "out.asm", "-n" + prefix, "-d" + statement, "-o15", "-1600"}).status, 0);
    const std::string data = std::string(600, ' ') + statement + "   ";
    EXPECT_EQ(output(), prefix + "0a:\n" + data + "$10, $00\n" +
                            prefix + "1a:\n" + data + "$80, $00\n" +
                            prefix + "2a:\n" + data + "$00, $80\n");
}

TEST_F(conversion_run, a_successful_run_leaves_the_log_file_alone)
{
    picture("two_rows.pcx");
    write_file(dir / "tool_log.txt", "earlier report\n");
    ASSERT_EQ(run({"two_rows.pcx", "out.asm"}).status, 0);
    EXPECT_EQ(read_file(dir / "tool_log.txt"), "earlier report\n");
}

// rows40_ntsc.pcx and rows40_pal.pcx (tests/fixtures/colour_preview/make_pictures.sh): the same
// 40 x 8 indices, palette entries 1 ... 7 exact console colours of MAME's NTSC or PAL table.
// Row colours: row 0 none, 1 index 2, 2 index 1 (a tie with 3), 3 none, 4 index 6, 5 index 2,
// 6 index 4 (white), 7 index 7; mode 1 reads the left half only, where row 2 has no set pixels,
// row 5 has index 3 and row 7 index 5.
class colour_preview_run : public conversion_run {
protected:
    void SetUp() override
    {
        conversion_run::SetUp();
        for (const char* name : {"rows40_ntsc.pcx", "rows40_pal.pcx"})
            fs::copy_file(fs::path(TARNOV_FIXTURES) / "colour_preview" / name, dir / name);
        indices = read_bytes(fs::path(TARNOV_FIXTURES) / "colour_preview" / "rows40.idx");
    }

    // The source of the same run without -t, with the colour block after the row comments and
    // before the first block.
    std::string with_colour_block(std::vector<std::string> args, const std::string& block)
    {
        std::vector<std::string> plain;
        for (const std::string& a : args)
            if (a.rfind("-t", 0) != 0 && a.rfind("-T", 0) != 0)
                plain.push_back(a);
        plain[1] = "plain.asm";
        EXPECT_EQ(run(plain).status, 0);
        const std::string text = output("plain.asm");
        std::size_t comments = 0;
        while (comments < text.size() && text[comments] == ';')
            comments = text.find('\n', comments) + 1;
        return text.substr(0, comments) + block + text.substr(comments);
    }

    std::vector<std::uint8_t> indices;
};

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
        EXPECT_EQ(output(), with_colour_block(c.args, c.block)) << c.args[2];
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

// What the console shows: 4 pixels per playfield bit; the left half is picture columns 0 ... 19,
// the right half columns 20 ... 39 of a 40-pixel picture in mode 2 or 3, else columns 0 ... 19
// again, reflected in mode 2 and repeated in modes 1 and 3.
int shown_column(int preview_x, int width, int mode)
{
    const int c = preview_x / 4;
    if (c < 20 || (width == 40 && mode != 1))
        return c;
    return mode == 2 ? 39 - c : c - 20;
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

// two_rows.pcx, 20 x 2: row 0 has x 0 and x 4 on, row 1 x 19. The right half is the left one
// reflected in mode 2 and repeated otherwise.
TEST_F(colour_preview_run, twenty_pixel_preview_repeats_or_reflects_the_left_half)
{
    picture("two_rows.pcx");
    const struct {
        const char* mode;
        std::vector<int> row0, row1;  // playfield bits on
    } cases[] = {
        {"-m1", {0, 4, 20, 24}, {19, 39}},
        {"-m2", {0, 4, 35, 39}, {19, 20}},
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
