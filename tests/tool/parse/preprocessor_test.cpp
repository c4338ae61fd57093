/*
 * Runs preprocess on small files and checks the loaded text, the result code, the warnings and the
 * two temporary files parse.tm1 and parse.tmp. Most tests go through run, which writes in.ini,
 * preprocesses it, checks the parser state and copies the text out of the stream. File names are
 * relative, so everything happens in the temporary current directory made by the fixture, and
 * included files must be written before run is called. Tables cover expansion, malformed defines
 * and input that would grow without end; single tests cover file errors.
 */
#include "tool/parse/preprocessor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "parse_test_support.h"
#include "tool/core/error_codes.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/typed_readers.h"

namespace {

class preprocessor : public parse_test {
protected:
    // Preprocesses in.ini holding content; returns the loaded text ("" when nothing was loaded).
    std::string run(const std::string& content, int expected_result = 0)
    {
        write_file("in.ini", content);
        parse_stream* stream = nullptr;
        const int result = preprocess("in.ini", &stream);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_EQ(result, expected_result);
        EXPECT_EQ(parse_error, expected_result);
        // The counters must be back at zero, or whoever parses the loaded text next would report
        // shifted lines and columns.
        EXPECT_EQ(parse_line, 0);
        EXPECT_EQ(parse_column, 0);
        if (stream == nullptr)
            return "";
        EXPECT_EQ(stream->position, 0u);
        // The size is passed along because the data need not end in a NUL. The copy has to be made
        // before the stream is freed.
        std::string text(reinterpret_cast<const char*>(stream->data), stream->size);
        parse_stream_free(stream);
        return text;
    }
};

TEST_F(preprocessor, text_without_directives_is_loaded_unchanged_after_one_pass)
{
    const std::string content = "A 1\nB \"x y\" # note\n\nC 'c'";
    EXPECT_EQ(run(content), content);
    // With nothing to expand, both temporary files hold the input after the single pass.
    EXPECT_EQ(read_file("parse.tm1"), content);
    EXPECT_EQ(read_file("parse.tmp"), content);
}

TEST_F(preprocessor, long_lines_pass_through_in_pieces_unchanged)
{
    // The first line is longer than the line buffer, so it is handled piece by piece; the joins
    // must neither add nor lose a byte.
    const std::string content = "KEY " + std::string(3000, 'a') + "\nNEXT 1\n";
    EXPECT_EQ(run(content), content);
}

TEST_F(preprocessor, text_of_define_lines_only_is_empty)
{
    // Define lines are taken out of the text. If nothing remains, the result is an error instead
    // of an empty stream, just as for an empty input.
    run("!define A 1\n!define B 2\n", PARSE_PRE_PROCESS_ERROR);
    run("", PARSE_PRE_PROCESS_ERROR);
}

// name becomes part of the test's name, so it must be unique and consist of letters, digits and
// underscores. files maps the names of included files to their contents.
struct expansion_case {
    const char* name;
    std::string input;
    std::map<std::string, std::string> files;
    std::string output;
};

class expansion_table : public preprocessor, public ::testing::WithParamInterface<expansion_case> {};

TEST_P(expansion_table, expands)
{
    for (const auto& [name, content] : GetParam().files)
        write_file(name, content);
    EXPECT_EQ(run(GetParam().input), GetParam().output);
}

// The text takes the place of the whole directive line, line feed included, so no empty line is
// left behind it.
const std::map<std::string, std::string> sub_file{{"sub.ini", "S 1\n"}};

// Substitution is plain text replacement without regard to words: COL as 7 turns COLOR into 7OR,
// in strings and comments too, and INC as zz ruins !INCLUDE. It reaches lines above the define and
// later define lines: with A as 1, the second define becomes 1 as 2, so A ends up as 2. A text
// include becomes one quoted string whose lines end in a space and a continuation; a last line
// without a line feed gets no space.
INSTANTIATE_TEST_SUITE_P(
    texts, expansion_table,
    ::testing::Values(
        expansion_case{"define_below_its_use", "X VAL\n!define VAL 5\nY VAL\n", {}, "X 5\nY 5\n"},
        expansion_case{"inside_words_strings_and_comments", "!define COL 7\nCOLOR \"COL\" # COL\n", {}, "7OR \"7\" # 7\n"},
        expansion_case{"value_keeps_inner_and_trailing_spaces", "!define V a  b \nX V.\n", {}, "X a  b .\n"},
        expansion_case{"value_follows_the_variable_word", "!define fin 3\nfin\n", {}, "3\n"},
        expansion_case{"value_ends_before_a_dos_line_end", "!define N foo\r\nX N.pcx\r\n", {}, "X foo.pcx\r\n"},
        expansion_case{"define_of_itself_changes_nothing", "!define A A\nK A\n", {}, "K A\n"},
        expansion_case{"second_define_sees_the_first", "!define A 1\n!define A 2\nA\n", {}, "2\n"},
        expansion_case{"define_in_an_include_directive", "!define PATHNAME sub.ini\n!include PATHNAME\n", sub_file, "S 1\n"},
        expansion_case{"define_spoils_a_directive_word", "!define INC zz\n!INCLUDE sub.ini\n", sub_file, "!zzLUDE sub.ini\n"},
        expansion_case{"directive_inside_a_comment", "A 1\nK 1 # !include sub.ini\nB 2\n", sub_file, "A 1\nS 1\nB 2\n"},
        expansion_case{"include_name_in_double_quotes", "!include \"sub.ini\"\n", sub_file, "S 1\n"},
        expansion_case{"include_name_in_apostrophes", "!INCLUDE 'sub.ini'\n", sub_file, "S 1\n"},
        expansion_case{"include_name_with_spaces", "!include   sub .ini  \n", sub_file, "S 1\n"},
        expansion_case{"include_name_with_doubled_backslash", "!include d\\\\x.ini\n", {{"d\\x.ini", "D 1\n"}}, "D 1\n"},
        expansion_case{"nested_includes_and_their_defines", "!include a.ini\nX V\n",
                       {{"a.ini", "!define V 9\n!include b.ini\n"}, {"b.ini", "B V\n"}}, "B 9\nX 9\n"},
        expansion_case{"text_include", "HELP\n!text_include t.txt\n", {{"t.txt", "one\ntwo/\"x\\\nlast"}},
                       "HELP\n\"\\^\none \\^\ntwo\\/\\\"x\\\\ \\^\nlast\\^\n\"\n"},
        expansion_case{"text_include_of_an_empty_file", "!TEXT_INCLUDE e.txt\n", {{"e.txt", ""}}, "\"\\^\n\"\n"},
        expansion_case{"text_include_takes_part_in_later_passes", "!define NAME Bob\n!text_include t.txt\n",
                       {{"t.txt", "hi NAME\n"}}, "\"\\^\nhi Bob \\^\n\"\n"},
        expansion_case{"pure_text_include", "!pure_text_include p.txt\n", {{"p.txt", "a\nb\"c\nd/e\n"}},
                       "TEXT \"a\" RETURN\nTEXT \"b\\\"c\" RETURN\nTEXT \"d\\/e\" RETURN\n"},
        expansion_case{"pure_text_include_upper_case", "!PURE_TEXT_INCLUDE p.txt\n", {{"p.txt", "x"}},
                       "TEXT \"x\" RETURN\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(preprocessor, text_include_reads_back_as_one_string)
{
    // The lexer joins the lines with single spaces and undoes the escapes.
    write_file("t.txt", "one\ntwo/\"x\\\n#3 'q'\n");
    write_file("in.ini", "!text_include t.txt\n");
    parse_stream* stream = nullptr;
    // Fatal on failure, since the readers below need the stream.
    ASSERT_EQ(preprocess("in.ini", &stream), 0);
    // heap_text passes its pointer to std::free, so the value has to be allocated on the heap.
    parse_alloc_strings = 1;
    heap_text value;
    EXPECT_EQ(read_string_value(&value.text, stream, 0), 0);
    // The final space comes from the line feed that ends t.txt. Within the string, # starts no
    // comment and the apostrophes around q are kept.
    EXPECT_STREQ(value.text, "one two/\"x\\ #3 'q' ");
    parse_stream_free(stream);
}

TEST_F(preprocessor, escaping_a_long_line_of_slashes_stays_inside_its_buffers)
{
    // Every byte doubles when escaped, past the size of the line buffer. The text include's line
    // arrives in two pieces that join up again; the pure text line fits one piece.
    const std::string slashes(1500, '/');
    // Escaped, this is 2000 bytes. The file has no line feed, yet it still becomes a complete TEXT
    // line.
    const std::string pure(1000, '/');
    write_file("t.txt", slashes + "\n");
    write_file("p.txt", pure);
    write_file("in.ini", "!text_include t.txt\n!pure_text_include p.txt\n");
    parse_stream* stream = nullptr;
    ASSERT_EQ(preprocess("in.ini", &stream), 0);
    parse_alloc_strings = 1;
    heap_text text_value;
    heap_text key;
    heap_text pure_value;
    EXPECT_EQ(read_string_value(&text_value.text, stream, 0), 0);
    // The space stands for the line feed of t.txt. Exactly 1500 slashes must come back: a pair
    // split between the two pieces would change the count.
    EXPECT_EQ(text_value.text, slashes + " ");
    // A pure text line begins with the word TEXT, which has to be read before its string.
    EXPECT_EQ(read_string_value(&key.text, stream, 0), 0);
    EXPECT_STREQ(key.text, "TEXT");
    EXPECT_EQ(read_string_value(&pure_value.text, stream, 0), 0);
    EXPECT_EQ(pure_value.text, pure);
    parse_stream_free(stream);
}

TEST_F(preprocessor, defines_beyond_the_limit_stop_the_preprocessor)
{
    std::string content;
    // The trailing underscore keeps the names apart: without it, NAME_1 would also match the
    // beginning of NAME_10.
    for (int i = 0; i < PARSE_MAX_DEFINES; ++i)
        content += "!define NAME_" + std::to_string(i) + "_ " + std::to_string(i) + "\n";
    // Exactly PARSE_MAX_DEFINES defines are still accepted.
    EXPECT_EQ(run(content + "KEY NAME_7_\n"), "KEY 7\n");

    // Parse errors are printed even at level 0, unlike the warnings silenced by that level.
    parse_warn_level = 0;
    testing::internal::CaptureStdout();
    run(content + "!define ONE_MORE 1\nKEY NAME_7_\n", PARSE_DEFINE_ERROR);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("\"Parse Error: Too many defines!\""), std::string::npos) << console;
    // The second message quotes the offending line together with its line feed, hence the break
    // before the closing quote.
    EXPECT_NE(console.find("\"!define ONE_MORE 1\n\""), std::string::npos) << console;
}

TEST_F(preprocessor, missing_include_warns_with_its_name)
{
    testing::internal::CaptureStdout();
    // A missing file is no error: the result stays 0 and the directive line is dropped. The name
    // starts in column 11, behind nine characters of directive and space and the opening quote.
    EXPECT_EQ(run("A 1\n!include \"nothere.ini\"\n"), "A 1\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(2, 11, "Include file not found!") + warning(2, 11, "nothere.ini"));
}

TEST_F(preprocessor, directory_named_by_an_include_is_not_a_file)
{
    // On POSIX systems a directory can be opened for reading and fails only when read, so a
    // successful open does not prove there is a file.
    std::filesystem::create_directory("sub");
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("A 1\n!text_include sub\n"), "A 1\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(2, 15, "Include file not found!") + warning(2, 15, "sub"));
}

TEST_F(preprocessor, defines_are_traced_at_level_3)
{
    parse_warn_level = 3;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("!define V 5\nK V\n"), "K 5\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(2, 3, "define placed!") + warning(2, 3, "V") + warning(2, 3, "5"));
}

TEST_F(preprocessor, double_define_warns_and_is_added_all_the_same)
{
    testing::internal::CaptureStdout();
    // The first value holds its own name, so the second line still names A after substitution.
    EXPECT_EQ(run("!define A A\n!define A B\nK 1\n"), "K 1\n");
    // Column 9 is the name after "!define ". Only a warning is given, so run still expects result
    // 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(2, 9, "Double define! This is tricky!!!") + warning(2, 9, "!define A B\n"));
}

// input is the faulty line with its line feed, and line is the text the second warning quotes.
struct define_error_case {
    const char* input;
    const char* message;
    int column;
    const char* line;
};

class define_error_table : public preprocessor, public ::testing::WithParamInterface<define_error_case> {};

TEST_P(define_error_table, stops_with_define_error)
{
    const define_error_case& c = GetParam();
    testing::internal::CaptureStdout();
    run(std::string("K 1\n") + c.input + "L 2\n", PARSE_DEFINE_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warning(2, c.column, c.message) + warning(2, c.column, c.line));
}

// The first two columns point at the exclamation mark. Text in front of the directive is refused
// even though a name and a value follow.
INSTANTIATE_TEST_SUITE_P(
    lines, define_error_table,
    ::testing::Values(
        define_error_case{"!define\n", "Parse Error: Expecting define variable!", 1, "!define\n"},
        define_error_case{"x!define y 1\n", "Parse Error: Expecting define variable!", 2, "x!define y 1\n"},
        // The column shown is the one after the skipped white space, line end included.
        define_error_case{"!define X\n", "Parse Error: Expecting define value!", 11, "!define X\n"},
        define_error_case{"!define X \t\n", "Parse Error: Expecting define value!", 13, "!define X \t\n"},
        define_error_case{"!define X\r\n", "Parse Error: Expecting define value!", 12, "!define X\r\n"}));

TEST_F(preprocessor, define_without_value_on_the_last_line_shows_the_column_after_its_name)
{
    testing::internal::CaptureStdout();
    // With no line end to skip, the column stays at 10, right behind X; the same line with a line
    // feed gives 11.
    run("K 1\n!define X", PARSE_DEFINE_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(2, 10, "Parse Error: Expecting define value!") + warning(2, 10, "!define X"));
}

// message is searched for within the output, so it may be just a part of what is printed.
struct runaway_case {
    const char* name;
    std::string input;
    std::map<std::string, std::string> files;
    std::string message;
};

class runaway_table : public preprocessor, public ::testing::WithParamInterface<runaway_case> {};

TEST_P(runaway_table, growth_without_end_is_stopped)
{
    for (const auto& [name, content] : GetParam().files)
        write_file(name, content);
    // Started after the files are written, so that only the preprocessor is timed. A steady clock
    // is not moved by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    // Whichever limit is hit, the result code is the same; only the message tells them apart.
    run(GetParam().input, PARSE_PRE_PROCESS_ERROR);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// A as xAx still contains A, so every pass lengthens it until the passes run out. Two values of
// 600 bytes put about 1200 into one line, more than its buffer holds. A file including itself once
// gains one copy per pass and meets the pass limit; including itself twice doubles the directives
// each time, 2, 4, 8, so the size limit comes first.
INSTANTIATE_TEST_SUITE_P(
    texts, runaway_table,
    ::testing::Values(
        runaway_case{"define_holding_its_name", "!define A xAx\nK A\n", {},
                     warning(0, 1, "Parse Error: Too many preprocessor passes!")},
        runaway_case{"line_grown_past_the_buffer", "!define A " + std::string(600, 'v') + "\nK A A\n", {},
                     warning(2, 3, "Parse Error: Line too long after define substitution!")},
        runaway_case{"file_including_itself", "!include in.ini\nK 1\n", {},
                     "Parse Error: Too many preprocessor passes!"},
        runaway_case{"file_including_itself_twice",
                     "K " + std::string(4000, 'k') + "\n!include in.ini\n!include in.ini\n", {},
                     "Parse Error: Preprocessed text too large!"},
        // Every other limit holds here, yet passes over a text growing by half a megabyte each
        // time, every line searched for 256 defines, went on until the text was too large.
        runaway_case{"many_defines_over_a_text_growing_each_pass",
                     [] {
                         std::string defines;
                         // One define below the maximum, so that the define limit is not what
                         // stops this case.
                         for (int i = 0; i + 1 < PARSE_MAX_DEFINES; ++i)
                             defines += "!define D" + std::to_string(i) + "_ v\n";
                         return defines + "!include grow.ini\n";
                     }(),
                     {{"grow.ini", [] {
                           // The file includes itself once and brings 500 lines of 1001 bytes,
                           // 500500 bytes per pass. No define name occurs in them, so every search
                           // runs through the whole line in vain.
                           std::string lines = "!include grow.ini\n";
                           for (int i = 0; i < 500; ++i)
                               lines += std::string(1000, 'x') + "\n";
                           return lines;
                       }()}},
                     "Parse Error: Preprocessor work limit reached!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(preprocessor, temporary_files_that_cannot_be_made_give_file_open_error)
{
    write_file("in.ini", "K 1\n");
    parse_stream* stream = nullptr;
    // A directory of that name makes opening the file for writing fail even for a privileged user,
    // whom missing permissions would not stop.
    std::filesystem::create_directory("parse.tm1");
    EXPECT_EQ(preprocess("in.ini", &stream), FILE_OPEN_ERROR);
    EXPECT_EQ(stream, nullptr);
    std::filesystem::remove("parse.tm1");

    // With parse.tm1 free again, this time the other temporary file is the one that fails.
    std::filesystem::create_directory("parse.tmp");
    EXPECT_EQ(preprocess("in.ini", &stream), FILE_OPEN_ERROR);
    EXPECT_EQ(parse_error, FILE_OPEN_ERROR);
    EXPECT_EQ(stream, nullptr);
}

// Runs preprocess on in.ini with files limited to limit bytes, exiting with its result.
[[noreturn]] void preprocess_with_file_size_limit(rlim_t limit)
{
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error, which the preprocessor meets as it would a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    // The limit holds for the whole process and cannot be raised again without privileges, so this
    // must run in the child of a death test.
    setrlimit(RLIMIT_FSIZE, &small);
    parse_stream* stream = nullptr;
    // _Exit runs no destructors or exit handlers, which leaves the directory to the parent. Only
    // the low eight bits of the result reach the parent.
    std::_Exit(preprocess("in.ini", &stream));
}

TEST_F(preprocessor, temporary_file_cut_short_by_a_full_disk_is_not_loaded)
{
    // The included text fills the output past the limit only in the last buffered block, which
    // is written when the file is closed; the cut text must not pass for the result.
    write_file("big.txt", std::string(4500, 'b') + "\n");
    write_file("in.ini", "!include big.txt\n");
    // In the fast style the child is a plain fork and continues from here, with the current
    // directory and the two files just written.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The complete output would be 4501 bytes. With a stdio buffer of 4096 bytes the first block
    // fits under 4200 and only the remainder fails, so the error shows up no earlier than at
    // closing.
    EXPECT_EXIT(preprocess_with_file_size_limit(4200), testing::ExitedWithCode(FILE_OPEN_ERROR), "");
}

TEST_F(preprocessor, missing_input_gives_file_open_error)
{
    parse_stream* stream = nullptr;
    EXPECT_EQ(preprocess("none.ini", &stream), FILE_OPEN_ERROR);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(preprocessor, delete_temp_files_removes_both)
{
    run("K 1\n");
    // Without this check the test would also pass if the files had never been made.
    ASSERT_TRUE(exists("parse.tm1") && exists("parse.tmp"));
    parse_delete_temp_files();
    EXPECT_FALSE(exists("parse.tm1"));
    EXPECT_FALSE(exists("parse.tmp"));
    parse_delete_temp_files();  // nothing left to delete
}

}  // namespace
