// The whole conversion run: the built tarnov in a temporary directory, its output files,
// console text and exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// The usage text of the original option set, byte for byte, then the lines of the later options.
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
// The original text ends without a line break, so the appended part has to begin with one. The
// joined text ends without one too, and the tests compare the whole console with it, so one extra
// character at either place fails them.
const std::string usage_text = std::string(original_usage_text) +
    "\n"
    "\n-t# colour table, one colour per row, before the playfield data (decimal number):"
    "\n             : 0 (default) == no colour table"
    "\n             : 1           == NTSC colours"
    "\n             : 2           == PAL colours\n"
    "\n-vFILE write a preview picture of the playfield (PCX, PNG when FILE ends in .png)"
    "\n"
    "\nTables for your own kernel:"
    "\n-a1 DASM-ready output: .byte/.word, data indent 8, height constant, page guard"
    "\n-s  page guard: a table that would cross a 256-byte page starts on the next page"
    "\n-z  one 0 entry after each table"
    "\n-k# scanlines per picture row, 1 ... 8 (1==default); writes <name>height and <name>lines"
    "\n"
    "\nArtwork of any colours (photos, logos, resized pictures):"
    "\n-w# fit the picture to 20 or 40 pixels wide, rows as the console shows them"
    "\n    (at most the frame's: 192 NTSC, 228 PAL with -t2, over the scanlines per row)"
    "\n-y# rows of the fit, 1 ... 2048; -y0: as many as the picture's look gives"
    "\n-l# brightness level 1 ... 255 between set and background; -l or -l0: automatic (Otsu)"
    "\n-e# dithering: 0 none (default), 1 Floyd-Steinberg, 2 Atkinson, 3 ordered (Bayer 4x4)"
    "\n-i  invert which side is set"
    "\n-gRRGGBB[,N] background: colours within N (default 10) CIEDE2000 of RRGGBB; -g alone: the border's colour"
    "\n-u  background colour table, one COLUBK value per row (<name>bk)"
    "\n"
    "\nAnimation:"
    "\n-f# the picture's rows are frames of # rows each, stacked from the top (an animated GIF's"
    "\n    frames come by themselves): tables per frame (<name>0a_0 ...) and pointer tables"
    "\n-xFILE 4 KB 2600 cartridge of the picture; -xpal,FILE -xntsc,FILE its frame, -xtime#,FILE frame time"
    "\n-q  quiet: only error and warning lines"
    "\n--version  program name and version"
    "\n"
    "\nPictures: PCX, PNG, JPEG, GIF (first frame), WebP and BMP, known by their first bytes;"
    "\nwith -w any size up to 30000 x 30000 pixels and 400 megapixels"
    "\n"
    "\nbatari Basic:"
    "\n-a2 batari Basic text instead of assembler: a playfield: block of 32 columns (a 40-pixel"
    "\n    picture gives its middle 32), pfcolors: with -t1/-t2, bkcolors: with -u; up to 31 rows"
    "\n-w32 with -a2: fit the picture to 32 columns, 11 rows of 16 scanlines (-y# up to 31)";

// Status 1 stands for the usage text in both situations tested here: file names missing, and help
// asked for. The console is compared whole, so the usage must follow the echoed command line
// directly, with nothing between or after.
TEST_F(conversion_run, too_few_arguments_echo_the_command_line_and_print_the_usage)
{
    // The inner vectors spell out their type because a nested empty brace list would leave the
    // loop's initializer list without a deducible element type.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 std::vector<std::string>{"two_rows.pcx"}}) {
        const run_result r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.console, echo(args) + usage_text);
    }
    // Neither a.pcx nor b.asm exists in the run directory. Status 1 instead of the load error's 3
    // shows that the help option is answered before the picture is opened.
    const run_result help = run({"a.pcx", "b.asm", "-?"});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.console, echo({"a.pcx", "b.asm", "-?"}) + usage_text);
}

// Writing the output over the input would destroy the picture, so the check has to see through
// different spellings of one file. The cases run from equal text, through paths that resolve to
// the same place, to two directory entries of one file.
TEST_F(conversion_run, infile_and_outfile_must_not_name_the_same_file)
{
    picture("two_rows.pcx");
    // Kept to prove at the end that no refused run truncated or rewrote the picture.
    const std::string original = read_file(dir / "two_rows.pcx");
    // The two names share no text that a path comparison could match, even after normalizing. Only
    // a comparison of the files themselves finds that linked.pcx and two_rows.pcx are one.
    fs::create_hard_link(dir / "two_rows.pcx", dir / "linked.pcx");
    // The directory must exist, since the system resolves "sub/../two_rows.pcx" by really passing
    // through sub.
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
        // The message repeats both names exactly as typed, not in a resolved form, so
        // "./two_rows.pcx" appears with its "./".
        EXPECT_EQ(r.console, echo({c.in, c.out, "-c"}) + c.in + " == " + c.out + ", NOT ALLOWED\n");
    }
    EXPECT_EQ(read_file(dir / "two_rows.pcx"), original);
    EXPECT_FALSE(exists("tool_log.txt"));
}

// Each kind of option error has its own exit status: 2 for an unknown letter, 10 for output mode
// bits that give no values per line, 11 for an unknown playfield mode.
TEST_F(conversion_run, option_errors_stop_before_the_toolkit_starts)
{
    picture("two_rows.pcx");
    // An option's letter is its second character, whatever the first one is: "picture2.pcx" is
    // therefore reported as 'i'. In "-o16" only bit 4 is set (00010000), so bits 0-3, the number
    // of values per line, are 0.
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
        // Comparing the whole console, not just its end, shows that none of the start-up lines
        // were printed before the message. The expected spelling is the program's own and has to
        // stay byte for byte.
        EXPECT_EQ(r.console, echo(args) + c.message);
        EXPECT_FALSE(exists("out.asm"));
        EXPECT_FALSE(exists("tool_log.txt"));
    }
}

// The two-row picture: row 0 has x 0 and x 4 on, row 1 has x 19 on.
TEST_F(conversion_run, two_row_picture_with_the_defaults)
{
    // Defaults are binary bytes, upside down, one per line, so each table lists row 1 before row
    // 0. PF0 holds x 0-3 in bits 4-7, PF1 holds x 4-11 in bits 7-0, PF2 holds x 12-19 in bits 0-7.
    // Thus x 0 gives %00010000, x 4 gives %10000000 in PF1 and x 19 gives %10000000 in PF2.
    picture("two_rows.pcx");
    const run_result r = run({"two_rows.pcx", "out.asm"});
    ASSERT_EQ(r.status, 0) << r.console;
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The start-up lines that follow the echo are left to the start-up tests below.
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
    // Mode 2 clears bits 7, 6 and 5: hex, bytes, top row first, two values on a line. Row 0
    // therefore comes first in every pair, the reverse of the default order.
    const run_result r = run({"two_rows.pcx", "out.asm", "-c", "-r", "-o2"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nModebits set: 00000010"), std::string::npos);
    // A comment row has 24 digits for 20 pixels, because PF0 is shown as a full byte with four
    // unused zeros after x 0-3. Pixels from x 4 on stand four places further right: x 4 is digit 8
    // and x 19 is digit 23. The ORG lines put each table $100 after the one before.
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
    // 66 is 64 + 2: words in hex, top row first. Two rows share one word, the upper one in the low
    // byte: PF2 has $00 for row 0 and $80 for row 1, which gives $8000. Stored low byte first, as
    // the 6502 does, the bytes lie in row order again.
    ASSERT_EQ(run({"two_rows.pcx", "out.asm", "-o66"}).status, 0);
    EXPECT_EQ(output(),
              "screen_pf0a:\n        DW   $0010\n"
              "screen_pf1a:\n        DW   $0080\n"
              "screen_pf2a:\n        DW   $8000\n");
}

// The modes differ only in how they treat the right half of a 40-pixel picture, so with 20 pixels
// the option must change nothing, neither in the tables nor in the comment and ORG lines.
TEST_F(conversion_run, twenty_pixel_picture_is_the_same_in_every_playfield_mode)
{
    picture("two_rows.pcx");
    // The run without -m writes the reference under another name, so the runs in the loop cannot
    // overwrite it.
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
    // In mode 3 the right half is laid out like the left, so x 39 is bit 7 of PF2b ($80) and x 36
    // its bit 4 ($10). In mode 2 the right half is mirrored: its tables come in the order 2b, 1b,
    // 0b, x 20 is bit 7 of PF2b, x 36 bit 7 of PF0b ($80) and x 39 its bit 4 ($10). Mode 1 drops
    // the right half.
    picture("modes40.pcx");
    // Row 2 shows the background rule: with background 0 the only pixel off is x 10, bit 1 of PF1,
    // giving $fd; with background 5 it is the only one on, giving $02. In the -o98 case the rows
    // run f0, 00, 10 for PF0, so the words are $00f0 and $0010, the odd last row being filled up
    // with a zero high byte.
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
    // The runs share one directory and one output name, so the status is asserted: after a failed
    // run the comparison would read the source left by the case before.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"modes40.pcx", "out.asm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run(args);
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_NE(r.console.find("\nPicture size: 40x3"), std::string::npos);
        // The first option serves as the label of a failure, so it should stay different in every
        // case.
        EXPECT_EQ(output(), c.source) << c.options[0];
    }
}

// The expected sources are stored files and are compared whole. A deliberate change of the output
// format means changing these files as well.
TEST_F(conversion_run, pictures_of_other_encoders)
{
    picture("planar_netpbm.pcx");
    picture("palette_magick.pcx");
    ASSERT_EQ(run({"planar_netpbm.pcx", "out.asm", "-c", "-r"}).status, 0);
    EXPECT_EQ(output(), read_file(fs::path(TARNOV_FIXTURES) / "converter" / "planar_netpbm_c_r.asm"));
    // 194 is 128 + 64 + 2: binary words, top row first, two words per line, here together with the
    // mirrored mode.
    ASSERT_EQ(run({"palette_magick.pcx", "out.asm", "-m2", "-o194"}).status, 0);
    EXPECT_EQ(output(), read_file(fs::path(TARNOV_FIXTURES) / "converter" / "palette_magick_m2_o194.asm"));
}

TEST_F(conversion_run, picture_of_2048_rows_converts_whole)
{
    // 2048 rows is the greatest height accepted; the test of refused pictures below has the
    // neighbour, 2049. Mode 111 is 64 + 32 + 15: hex words, upside down, 15 per line. The 1024
    // words of a table are no multiple of 15, so the last line is a short one.
    picture("tall2048.pcx");
    const run_result r = run({"tall2048.pcx", "out.asm", "-o111"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nPicture size: 20x2048"), std::string::npos);
    EXPECT_EQ(output(), read_file(fs::path(TARNOV_FIXTURES) / "converter" / "tall2048_o111.asm"));
}

TEST_F(conversion_run, picture_without_rows_gives_the_labels_only)
{
    // A row count below 1 is no error: the size is reported as computed, -3 here, the run ends
    // with status 0, and each table keeps its ORG line and label with no data after it.
    picture("no_rows.pcx");
    const run_result r = run({"no_rows.pcx", "out.asm", "-r"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find("\nPicture size: 20x-3"), std::string::npos);
    EXPECT_EQ(output(), "        ORG $fa00\nscreen_pf0a:\n"
                        "        ORG $fb00\nscreen_pf1a:\n"
                        "        ORG $fc00\nscreen_pf2a:\n");
}

// Status 4 means a picture that was read but has a size the converter does not take, status 3 one
// that could not be read at all. In both cases the output file must be neither created nor
// touched.
TEST_F(conversion_run, refused_pictures_leave_no_output_file)
{
    picture("width21.pcx");
    picture("tall2049.pcx");
    // The name ends in .pcx but the content is text, so the refusal has to come from the file's
    // bytes, not from its extension.
    write_file(dir / "text.pcx", "this is no picture\n");
    // Stands in the way of the last case, the only one that names out.asm as its output.
    write_file(dir / "out.asm", "kept\n");
    struct {
        std::vector<std::string> args;
        int status;
        const char* end;
    } const cases[] = {
        {{"width21.pcx", "new.asm"}, 4,
         "\nPicture size: 21x1\nPicture has wrong x size of 21, should be either 20 or 40.\n"
         "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n"},
        {{"tall2049.pcx", "new.asm"}, 4,
         "\nPicture size: 20x2049\nPicture has wrong y size of 2049, should be at most 2048.\n"},
        {{"missing.pcx", "new.asm"}, 3, "Error loading picture file \"missing.pcx\"\nNo such file or directory.\n"},
        {{"text.pcx", "new.asm"}, 3, "Error loading picture file \"text.pcx\"\nNot a picture file: tarnov reads PCX, PNG, JPEG, GIF, WebP and BMP.\n"},
        // Options before the file names are file names.
        {{"-c", "new.asm"}, 3, "Error loading picture file \"-c\"\nNo such file or directory.\n"},
        {{"tall2049.pcx", "out.asm", "-c"}, 4, "should be at most 2048.\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        // Only the end is compared, since the start-up lines come before the message in these
        // runs.
        EXPECT_TRUE(ends_with(r.console, c.end)) << r.console;
        EXPECT_FALSE(exists("new.asm"));
    }
    EXPECT_EQ(output(), "kept\n") << "a refused picture leaves an existing output file alone";
}

TEST_F(conversion_run, output_file_that_cannot_be_opened)
{
    // The picture itself is good, so the run gets as far as opening the output and ends with
    // status 6, not with one of the picture errors. Missing directories are not created.
    picture("two_rows.pcx");
    const run_result r = run({"two_rows.pcx", "no/such/dir/out.asm"});
    EXPECT_EQ(r.status, 6);
    EXPECT_TRUE(ends_with(r.console, "\nCouldn't open output file \"no/such/dir/out.asm\".\nNo such file or directory.\n")) << r.console;
}

TEST_F(conversion_run, long_labels_and_statements_are_written_whole)
{
    // The lengths are far beyond ordinary labels, so that a fixed-size buffer or a cut anywhere on
    // the way to the file would show. "-1600" is option 1 with the number 600, the indent before
    // the data statement.
    picture("two_rows.pcx");
    const std::string prefix(3000, 'p');
    const std::string statement(700, 's');
    ASSERT_EQ(run({"two_rows.pcx", "out.asm", "-n" + prefix, "-d" + statement, "-o15", "-1600"}).status, 0);
    const std::string data = std::string(600, ' ') + statement + "   ";
    // The three blanks after the statement and the colon after the label are the defaults of -2
    // and -p, which this run leaves alone. Both rows fit on one line because mode 15 allows 15
    // values.
    EXPECT_EQ(output(), prefix + "0a:\n" + data + "$10, $00\n" +
                            prefix + "1a:\n" + data + "$80, $00\n" +
                            prefix + "2a:\n" + data + "$00, $80\n");
}

TEST_F(conversion_run, a_successful_run_leaves_the_log_file_alone)
{
    picture("two_rows.pcx");
    // Text placed beforehand shows both kinds of change: a log opened for writing would lose it,
    // one opened for appending would grow.
    write_file(dir / "tool_log.txt", "earlier report\n");
    ASSERT_EQ(run({"two_rows.pcx", "out.asm"}).status, 0);
    EXPECT_EQ(read_file(dir / "tool_log.txt"), "earlier report\n");
}

// The run's start-up: tool.ini, the data directories and the default font.

const std::string vbe_lines = "\nVBE Version 2.0 found!"
                              "\nMode:$0101, X: 640, Y: 480, BITS: 8, Attrib:0008"
                              "\nLinear Framebuffer Video Mode found: 0101!\n";

// The console's report names T_DEBUG_ALLOW, while the one in the log file names T_DEBUG. The log
// test therefore spells out its own text and cannot use this constant.
const std::string tool_init_report = "\ntool_exit() invoked!!!"
                                     "\nTo get more information, please compile with \n #define T_DEBUG_ALLOW"
                                     "\nError: TOOL_INIT_ERROR";

TEST_F(conversion_run, start_up_without_tool_ini_warns_and_converts_with_the_built_in_values)
{
    // No tool.ini, no tool.dat: the font comes from the installation or from the program.
    picture("two_rows.pcx");
    const run_result r = run({"two_rows.pcx", "out.asm"});
    ASSERT_EQ(r.status, 0) << r.console;
    // The whole console is fixed here, including the order: the echo, the lines about the missing
    // settings, the video mode lines and last the picture's size. The size line ends without a
    // line break.
    EXPECT_EQ(r.console, echo({"two_rows.pcx", "out.asm"}) + "100\n" +
                             "Something wrong in TOOL.INI -> Using internal defaults now!\n" + vbe_lines +
                             "\nPicture size: 20x2");
    EXPECT_EQ(output().substr(0, 13), "screen_pf0a:\n");
    // The parser's temporary files and the log share one check, so a single leftover of the three
    // fails it.
    EXPECT_FALSE(exists("parse.tm1") || exists("parse.tmp") || exists("tool_log.txt"));
}

TEST_F(conversion_run, start_up_with_the_shipped_data_prints_no_warning)
{
    picture("two_rows.pcx");
    const fs::path data = fs::path(TARNOV_SOURCE_DIR) / "data";
    fs::copy_file(data / "tool.ini", dir / "tool.ini");
    // Without a recursive option this copies the directory and the files directly in it, but not
    // the content of directories further down. Data placed deeper would not reach the run
    // directory.
    fs::copy(data / "tool.dat", dir / "tool.dat");
    fs::copy(data / "help.dat", dir / "help.dat");
    const run_result r = run({"two_rows.pcx", "out.asm", "-c"});
    ASSERT_EQ(r.status, 0) << r.console;
    // With the shipped tool.ini both the "100" line and the warning are gone, while the video mode
    // lines stay.
    EXPECT_EQ(r.console, echo({"two_rows.pcx", "out.asm", "-c"}) + vbe_lines + "\nPicture size: 20x2");
    // Two comment rows of 52 characters together: each is a semicolon, 24 digits and a line break.
    EXPECT_EQ(output().substr(0, 52), ";100000001000000000000000\n;000000000000000000000001\n");
}

TEST_F(conversion_run, verbosity_0_silences_the_mode_lines_but_keeps_normal_messages)
{
    picture("two_rows.pcx");
    // A tool.ini with this one setting is enough to avoid the warning; the other values need not
    // be given.
    write_file(dir / "tool.ini", "VERBOSITY 0\n");
    const run_result quiet = run({"two_rows.pcx", "out.asm"});
    ASSERT_EQ(quiet.status, 0) << quiet.console;
    EXPECT_EQ(quiet.console, echo({"two_rows.pcx", "out.asm"}) + "\nPicture size: 20x2");

    // The font message is a normal one; -1 silences it too, but never the fatal report.
    for (const char* verbosity : {"0", "-1"}) {
        write_file(dir / "tool.ini", std::string("VERBOSITY ") + verbosity + "\nDEFAULT_FONT_NAME \"gone.fnt\"\n");
        const run_result r = run({"two_rows.pcx", "out.asm"});
        EXPECT_EQ(r.status, 9);
        // The first character tells the two levels apart: '0' expects the font message, the '-' of
        // "-1" expects it to be missing. The fatal report and status 9 are the same for both.
        EXPECT_EQ(r.console, echo({"two_rows.pcx", "out.asm"}) +
                                 (verbosity[0] == '0' ? "\nError loading default font!" : "") + tool_init_report);
    }
}

TEST_F(conversion_run, a_missing_font_named_by_tool_ini_ends_with_status_9_and_the_log)
{
    picture("two_rows.pcx");
    // tool.dat holds a usable default.fnt, yet the run must fail: a font named in tool.ini is not
    // quietly replaced by the default one.
    fs::create_directory(dir / "tool.dat");
    fs::copy_file(fs::path(TARNOV_SOURCE_DIR) / "data" / "tool.dat" / "default.fnt", dir / "tool.dat" / "default.fnt");
    write_file(dir / "tool.ini", "DEFAULT_FONT_NAME \"missing.fnt\"\n");
    const run_result r = run({"two_rows.pcx", "out.asm"});
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.console, echo({"two_rows.pcx", "out.asm"}) + "\nError loading default font!" + tool_init_report);
    // Start-up fails before the output is opened, so even a good picture leaves no file behind.
    EXPECT_FALSE(exists("out.asm"));
    // The log lies in the start directory, though start-up stopped in tool.dat.
    const std::string log = read_file(dir / "tool_log.txt");
    // Only the fixed head of the log is compared, because the date behind it changes with every
    // run.
    EXPECT_EQ(log.rfind("\n************** LOGDATE: ", 0), 0u) << log;
    EXPECT_TRUE(ends_with(log, "\ntool_exit() invoked!!!\nTo get more information, please compile with "
                               "\n #define T_DEBUG\nError: TOOL_INIT_ERROR"))
        << log;
    EXPECT_FALSE(exists("tool.dat/tool_log.txt"));
}

TEST_F(conversion_run, without_tool_dat_the_font_is_looked_for_in_the_start_directory)
{
    picture("two_rows.pcx");
    // The font gets a name of its own, so that it can be found only through the setting and not as
    // the default font.
    fs::copy_file(fs::path(TARNOV_SOURCE_DIR) / "data" / "tool.dat" / "default.fnt", dir / "mine.fnt");
    write_file(dir / "tool.ini", "DEFAULT_FONT_NAME \"mine.fnt\"\n");
    EXPECT_EQ(run({"two_rows.pcx", "out.asm"}).status, 0);
    // With a tool.dat the start directory is no longer searched.
    fs::create_directory(dir / "tool.dat");
    // The same files and settings now give status 9. The new tool.dat is empty, and its mere
    // presence moves the search there, away from the mine.fnt that the first run found.
    EXPECT_EQ(run({"two_rows.pcx", "out.asm"}).status, 9);
}

}  // namespace
