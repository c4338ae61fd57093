// Option parsing: prefixes, letters, values, messages and exit statuses.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "converter/options.h"
#include "converter/source_writer.h"

namespace {

// Everything one parse leaves behind: its status, the text it printed and the option record.
struct parse_result {
    int status;
    std::string output;
    convert_options_record options;
};

// Calls the parser directly in the test process, so no picture or output file is touched and the
// two file names are mere placeholders.
parse_result parse(std::vector<std::string> options)
{
    // The program and the two file names fill the first three places, so the options under test
    // start at index 3.
    std::vector<std::string> args = {"tarnov", "in.pcx", "out.asm"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore must not grow or be changed from
    // here until the parser has returned.
    for (std::string& a : args)
        argv.push_back(a.data());
    // parse_options receives no count, so this null pointer is its only sign of where the
    // arguments end.
    argv.push_back(nullptr);
    // Capturing has to start before the call and end with GetCapturedStdout below; googletest
    // allows one capture of stdout at a time, so each parse must close its own.
    testing::internal::CaptureStdout();
    const parsed_options parsed = parse_options(argv.data());
    return {parsed.status, testing::internal::GetCapturedStdout(), parsed.options};
}

// An option list that must be refused, with the status and the complete text it has to give.
struct refused_case {
    std::vector<std::string> options;
    int status;
    std::string output;
};

// An empty letter is shown as the terminating zero it is.
const std::string nul_letter = "\nUnkown comand line parameter '" + std::string(1, '\0') + "'!\n";

class refused_options : public testing::TestWithParam<refused_case> {};

// The output is compared whole, so a case also proves that nothing else is printed, such as a
// second message from an argument behind the refused one.
TEST_P(refused_options, end_with_their_status_and_message)
{
    const refused_case& c = GetParam();
    const parse_result r = parse(c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
}

// The character after the prefix is the letter and the rest its value: -110001 is letter 1 with
// 10001, just over the limit of 10000, and -299999999999 is letter 2 with a value held at
// 2147483647. A missing value counts as 0, which is why -a, -W and "-g," report 0. With -o16 the
// number is not zero, yet it is refused like -o0, while -o17 passes in the mode bits test below.
INSTANTIATE_TEST_SUITE_P(
    cases, refused_options,
    testing::Values(
        refused_case{{"-o16"}, 10, "\nModebits set: 00010000\nZero data per line not allowed!"},
        refused_case{{"-o0"}, 10, "\nModebits set: 00000000\nZero data per line not allowed!"},
        refused_case{{"-m0"}, 11, "\nUnkown playfield mode: 0"},
        refused_case{{"-m4"}, 11, "\nUnkown playfield mode: 4"},
        refused_case{{"-M-2"}, 11, "\nUnkown playfield mode: -2"},
        refused_case{{"-x"}, 2, "\nUnkown comand line parameter 'x'!\n"},
        // A fourth file name: the second character is shown, also when the prefix is the fault.
        refused_case{{"picture2.pcx"}, 2, "\nUnkown comand line parameter 'i'!\n"},
        refused_case{{"-"}, 2, nul_letter},
        refused_case{{""}, 2, nul_letter},
        refused_case{{"+c"}, 2, "\nUnkown comand line parameter 'c'!\n"},
        // Parsing stops at the first refused argument.
        refused_case{{"-x", "-m9", "-o0"}, 2, "\nUnkown comand line parameter 'x'!\n"},
        refused_case{{"-o33", "-m7", "-x"}, 11, "\nModebits set: 00100001\nUnkown playfield mode: 7"},
        // -q anywhere leaves out the Modebits line, also one parsing never reaches.
        refused_case{{"-o33", "-m7", "-q"}, 11, "\nUnkown playfield mode: 7"},
        refused_case{{"-o16", "/Q"}, 10, "\nZero data per line not allowed!"},
        refused_case{{"-110001"}, 2, "\nIndent of 10001 spaces too large, at most 10000 allowed!\n"},
        refused_case{{"-299999999999"}, 2,
                     "\nIndent of 2147483647 spaces too large, at most 10000 allowed!\n"},
        refused_case{{"-t3"}, 12, "\nUnknown colour table: 3 (0 none, 1 NTSC, 2 PAL)!\n"},
        refused_case{{"-c", "/T-1", "-x"}, 12, "\nUnknown colour table: -1 (0 none, 1 NTSC, 2 PAL)!\n"},
        refused_case{{"-v"}, 13, "\nPreview file name missing after -v!\n"},
        refused_case{{"-vp.pcx", "-V"}, 13, "\nPreview file name missing after -v!\n"},
        refused_case{{"-w30"}, 15, "\nUnknown fit width: 30 (-w20 or -w40)!\n"},
        refused_case{{"-W"}, 15, "\nUnknown fit width: 0 (-w20 or -w40)!\n"},
        refused_case{{"-l256"}, 16,
                     "\nUnknown brightness level: 256 (-l1 ... -l255, -l0 or -l alone: automatic)!\n"},
        refused_case{{"-l-1"}, 16,
                     "\nUnknown brightness level: -1 (-l1 ... -l255, -l0 or -l alone: automatic)!\n"},
        refused_case{{"-e4"}, 17,
                     "\nUnknown dithering: 4 (0 none, 1 Floyd-Steinberg, 2 Atkinson, 3 ordered)!\n"},
        refused_case{{"-g12345"}, 18,
                     "\nUnknown background colour \"12345\" (-gRRGGBB in hexadecimal, or -g alone)!\n"},
        refused_case{{"-g12345g"}, 18,
                     "\nUnknown background colour \"12345g\" (-gRRGGBB in hexadecimal, or -g alone)!\n"},
        refused_case{{"-g12345,20"}, 18,
                     "\nUnknown background colour \"12345,20\" (-gRRGGBB in hexadecimal, or -g alone)!\n"},
        refused_case{{"-g000000,0"}, 18,
                     "\nUnknown background tolerance: 0 (-gRRGGBB,N or -g,N with N 1 ... 100, in CIEDE2000)!\n"},
        refused_case{{"-g000000,101"}, 18,
                     "\nUnknown background tolerance: 101 (-gRRGGBB,N or -g,N with N 1 ... 100, in CIEDE2000)!\n"},
        refused_case{{"-g,"}, 18,
                     "\nUnknown background tolerance: 0 (-gRRGGBB,N or -g,N with N 1 ... 100, in CIEDE2000)!\n"},
        refused_case{{"-a3"}, 19, "\nUnknown preset: 3 (-a1: DASM)!\n"},
        refused_case{{"-a"}, 19, "\nUnknown preset: 0 (-a1: DASM)!\n"},
        refused_case{{"-k0"}, 20, "\nUnknown number of scanlines per row: 0 (-k1 ... -k8)!\n"},
        refused_case{{"-k9"}, 20, "\nUnknown number of scanlines per row: 9 (-k1 ... -k8)!\n"}));

TEST(options, the_dasm_preset_sets_its_values_where_it_stands)
{
    // -13 means letter 1 with value 3, an indent of 3. The preset comes last here and puts its own
    // 8 and .byte over both earlier options.
    const parse_result before = parse({"-dDB", "-13", "-a1"});
    ASSERT_EQ(before.status, 0);
    EXPECT_EQ(before.options.byte_statement, ".byte");
    EXPECT_EQ(before.options.word_statement, ".word");
    EXPECT_EQ(before.options.indent_before, 8);
    EXPECT_TRUE(before.options.height_constant);
    EXPECT_TRUE(before.options.page_guard);
    // In the other order the single options replace the preset's values one by one, while the page
    // guard, which neither of them touches, stays on.
    const parse_result after = parse({"-a1", "-dDB", "-13"});
    ASSERT_EQ(after.status, 0);
    EXPECT_EQ(after.options.byte_statement, "DB");
    EXPECT_EQ(after.options.indent_before, 3);
    EXPECT_TRUE(after.options.page_guard);
}

TEST(options, kernel_and_artwork_options_set_their_fields)
{
    // One list sets many fields at once, which also shows that these options do not undo each
    // other.
    const parse_result r = parse({"-s", "-Z", "-k4", "-w40", "-l", "-e3", "-i", "-gA0b1C2", "-u", "-q"});
    ASSERT_EQ(r.status, 0);
    const convert_options_record& o = r.options;
    EXPECT_TRUE(o.page_guard);
    EXPECT_TRUE(o.padding);
    EXPECT_EQ(o.scanlines_per_row, 4);
    EXPECT_TRUE(o.scanlines_given);
    // There is no -a1 in the list: the height constant comes from -k4, which asks for it along
    // with the lines constant.
    EXPECT_TRUE(o.height_constant);
    EXPECT_EQ(o.fit_width, 40);
    // -l without a number reads as 0, and that stands for the automatic level.
    EXPECT_EQ(o.brightness_level, LEVEL_AUTOMATIC);
    EXPECT_EQ(o.dithering, dither_kind::ordered);
    EXPECT_TRUE(o.invert);
    EXPECT_TRUE(o.background_by_colour);
    EXPECT_TRUE(o.background_colour_given);
    // Hexadecimal digits are taken in either case: A0b1C2 gives 0xA0B1C2.
    EXPECT_EQ(o.background_colour, 0xA0B1C2u);
    EXPECT_TRUE(o.background_table);
    EXPECT_TRUE(o.quiet);
    const parse_result plain = parse({"-g", "-l97"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.options.background_by_colour);
    EXPECT_FALSE(plain.options.background_colour_given);
    EXPECT_EQ(plain.options.brightness_level, 97);
    // Without ",N" the tolerance keeps its default of 10.
    EXPECT_EQ(plain.options.background_tolerance, 10);
    // Leaving out -l is a different state from -l alone: no level at all against the automatic
    // one.
    EXPECT_EQ(parse({}).options.brightness_level, LEVEL_NONE);
    // -gRRGGBB,N and -g,N: the tolerance, 1 ... 100.
    const parse_result wide = parse({"-g000000,100"});
    ASSERT_EQ(wide.status, 0);
    EXPECT_TRUE(wide.options.background_colour_given);
    // Black has the value 0, so the colour alone cannot tell whether one was given; the flag
    // checked above does.
    EXPECT_EQ(wide.options.background_colour, 0u);
    EXPECT_EQ(wide.options.background_tolerance, 100);
    // The part before the comma may be empty: the tolerance is set to its lowest value of 1, and
    // no colour counts as given.
    const parse_result border = parse({"-g,1"});
    ASSERT_EQ(border.status, 0);
    EXPECT_TRUE(border.options.background_by_colour);
    EXPECT_FALSE(border.options.background_colour_given);
    EXPECT_EQ(border.options.background_tolerance, 1);
}

TEST(options, help_letters_print_the_usage_text_and_end_with_status_1)
{
    for (const char* help : {"-h", "-H", "-?", "/h", "-help"}) {
        // An unknown -x would give status 2, so status 1 shows that parsing ends at the help
        // letter. -help works because only its first letter counts.
        const parse_result r = parse({"-c", help, "-x"});
        EXPECT_EQ(r.status, 1) << help;
        // A backward search from position 0 can match only at the very start, so this tests the
        // beginning of the text without scanning all of it.
        EXPECT_EQ(r.output.rfind("Usage: tarnov <infile> <outfile> [options]\n\n-h Help", 0), 0u) << help;
        EXPECT_NE(r.output.find("\n-pSTRING string for post data name (default==\":\")"), std::string::npos);
    }
}

TEST(options, defaults_stand_without_options)
{
    const parse_result r = parse({});
    ASSERT_EQ(r.status, 0);
    // The Modebits line belongs to -o; the default mode bits are not announced.
    EXPECT_EQ(r.output, "");
    const convert_options_record& o = r.options;
    EXPECT_EQ(o.indent_before, 8);
    EXPECT_EQ(o.indent_after, 3);
    EXPECT_EQ(o.background, 0);
    EXPECT_FALSE(o.comment);
    EXPECT_FALSE(o.org);
    // 161 is 128 + 32 + 1, or 10100001 in binary. The word bit 64 is not in it, hence the byte
    // statement DB below.
    EXPECT_EQ(o.mode_bits, 161);
    EXPECT_EQ(o.playfield_mode, 3);
    EXPECT_EQ(data_statement(o), "DB");
    // A label is the name text, the table's part and the post text in a row, here screen_pf, 0a
    // and a colon, closed by a line break.
    EXPECT_EQ(label_text(o, "0a"), "screen_pf0a:\n");
    EXPECT_EQ(label_text(o, "2b"), "screen_pf2b:\n");
}

TEST(options, every_prefix_character_selects_the_option)
{
    // The last entry is a single backslash in front of o33; C++ needs it written twice.
    for (const char* arg : {"-o33", "/O33", ":o33", "\\o33"}) {
        const parse_result r = parse({arg});
        ASSERT_EQ(r.status, 0) << arg;
        EXPECT_EQ(r.options.mode_bits, 33) << arg;
        EXPECT_EQ(r.output, "\nModebits set: 00100001") << arg;
    }
}

TEST(options, mode_bits_line_shows_the_value_as_binary_digits)
{
    // At least eight digits are shown, and more when the value needs them: 5 is filled up with
    // zeros to 00000101, while 300 needs nine digits and appears with twelve. A negative value
    // shows all 32 bits of its two's complement. In "-o 66abc" the blank is skipped and reading
    // stops at the a.
    struct {
        const char* arg;
        int value;
        const char* line;
    } const cases[] = {
        {"-o161", 161, "\nModebits set: 10100001"},
        {"-o5", 5, "\nModebits set: 00000101"},
        {"-o300", 300, "\nModebits set: 000100101100"},
        {"-o17", 17, "\nModebits set: 00010001"},
        {"-o-1", -1, "\nModebits set: 11111111111111111111111111111111"},
        {"-o 66abc", 66, "\nModebits set: 01000010"},
    };
    for (const auto& c : cases) {
        const parse_result r = parse({c.arg});
        EXPECT_EQ(r.status, 0) << c.arg;
        EXPECT_EQ(r.options.mode_bits, c.value) << c.arg;
        EXPECT_EQ(r.output, c.line) << c.arg;
    }
}

TEST(options, letters_set_their_fields_in_either_case)
{
    // Switches such as -cxyz ignore what follows their letter. -1-4 is letter 1 with the value -4,
    // and -20 is letter 2 with 0, not twenty.
    const parse_result r = parse({"-cxyz", "-R", "-B7", "-M2x", "-1-4", "-20", "-nPF_", "-P=", "-dBYTE"});
    ASSERT_EQ(r.status, 0);
    const convert_options_record& o = r.options;
    EXPECT_TRUE(o.comment);
    EXPECT_TRUE(o.org);
    EXPECT_EQ(o.background, 7);
    EXPECT_EQ(o.playfield_mode, 2);
    // A negative indent passes the parser, which refuses only values that are too large; with the
    // preset -a1 a run does refuse it, with status 21.
    EXPECT_EQ(o.indent_before, -4);
    EXPECT_EQ(o.indent_after, 0);
    EXPECT_EQ(o.byte_statement, "BYTE");
    // -d gives one text for both sizes, so the word statement changes together with the byte
    // statement.
    EXPECT_EQ(o.word_statement, "BYTE");
    EXPECT_EQ(label_text(o, "0a"), "PF_0a=\n");
    EXPECT_EQ(label_text(o, "2b"), "PF_2b=\n");
}

TEST(options, statement_follows_the_word_bit_and_the_last_option_wins)
{
    // 65 is 64 + 1: the word bit turns the statement from DB into DW. Of the two -b options the
    // later one counts.
    const parse_result words = parse({"-o65", "-b3", "-b4"});
    ASSERT_EQ(words.status, 0);
    EXPECT_EQ(data_statement(words.options), "DW");
    EXPECT_EQ(words.options.background, 4);
    // A statement given with -d is used as it stands, also for words; no word form is derived from
    // it.
    const parse_result both = parse({"-dBYTE", "-o65"});
    ASSERT_EQ(both.status, 0);
    EXPECT_EQ(data_statement(both.options), "BYTE");
    // A second -o replaces the first value. Were the bits merged, 65 and 1 would still hold the
    // word bit and give DW.
    const parse_result bytes = parse({"-o65", "-o1"});
    ASSERT_EQ(bytes.status, 0);
    EXPECT_EQ(data_statement(bytes.options), "DB");
}

TEST(options, empty_prefix_and_post_texts)
{
    // An empty text after -n is a value of its own and removes the default name instead of keeping
    // it.
    const parse_result no_prefix = parse({"-n"});
    ASSERT_EQ(no_prefix.status, 0);
    EXPECT_EQ(label_text(no_prefix.options, "0a"), "0a:\n");
    EXPECT_EQ(label_text(no_prefix.options, "1b"), "1b:\n");
    const parse_result no_post = parse({"-p"});
    ASSERT_EQ(no_post.status, 0);
    // Only the colon goes; the line break is not part of the post text and still ends the label.
    EXPECT_EQ(label_text(no_post.options, "2a"), "screen_pf2a\n");
}

TEST(options, long_texts_are_kept_whole)
{
    // Lengths far beyond usual names, so that a text cut to some fixed size would show.
    const std::string prefix(5000, 'L');
    const std::string statement(600, 'S');
    const parse_result r = parse({"-n" + prefix, "-d" + statement});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(label_text(r.options, "0b"), prefix + "0b:\n");
    EXPECT_EQ(data_statement(r.options), statement);
}

TEST(options, decimal_values)
{
    // White space is skipped, one sign may follow, and digits count up to the first other
    // character; without digits the result is 0, so "+-3" gives 0 because its second sign is no
    // digit. Values out of range stop at the nearest limit. The twenty nines do not fit in 64 bits
    // either, so reading into a wider integer and cutting afterwards would not be enough.
    struct {
        const char* text;
        int value;
    } const cases[] = {
        {"12", 12},        {"  +12abc", 12}, {"\t\n-7", -7},        {"abc", 0},
        {"", 0},           {"-", 0},         {"+-3", 0},            {"007", 7},
        {"2147483647", INT_MAX},             {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},            {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(option_decimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(options, background_outside_the_colour_range_is_kept)
{
    // 256 is one more than a byte can hold. The parser neither refuses it nor wraps it to 0, so
    // code that uses the background must expect such values.
    const parse_result r = parse({"-b256"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.options.background, 256);
}

TEST(options, colour_table_and_preview_file)
{
    const parse_result defaults = parse({});
    ASSERT_EQ(defaults.status, 0);
    EXPECT_EQ(defaults.options.colour_table, COLOUR_TABLE_OFF);
    EXPECT_EQ(defaults.options.preview_file, "");
    // -t alone reads as 0 and turns the table off, and ":t 1" shows that a blank before the number
    // is skipped.
    const struct {
        const char* arg;
        int table;
    } tables[] = {{"-t0", COLOUR_TABLE_OFF}, {"-t", COLOUR_TABLE_OFF}, {"-t1", COLOUR_TABLE_NTSC},
                  {"-T2x", COLOUR_TABLE_PAL}, {":t 1", COLOUR_TABLE_NTSC}};
    for (const auto& c : tables) {
        const parse_result r = parse({c.arg});
        ASSERT_EQ(r.status, 0) << c.arg;
        EXPECT_EQ(r.output, "") << c.arg;
        EXPECT_EQ(r.options.colour_table, c.table) << c.arg;
    }
    // The later -v wins. Case is ignored for the letter only: the file name keeps its capitals and
    // its blank.
    const parse_result views = parse({"-vfirst.png", "/Vsecond view.PCX"});
    ASSERT_EQ(views.status, 0);
    EXPECT_EQ(views.options.preview_file, "second view.PCX");
}

}  // namespace
