/*
 * Feeds short in-memory texts to the token readers and checks the tokens, result codes, line and
 * column counters and the warnings printed to standard output. The fixture resets the parser state
 * before each test and keeps the streams made by stream_of until the test is over. Tokens belong
 * to the caller, so the tests release them with std::free. Reading loops stop at a null token and
 * not at PARSE_FILE_END, because the last token of a text can arrive together with that code.
 */
#include "tool/parse/lexer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "parse_test_support.h"
#include "tool/core/error_codes.h"
#include "tool/parse/parse_stream.h"

namespace {

using lexer = parse_test;

// Reads on until a call gives no token. last_result then receives the code of that final empty
// call, not the code that came with the last token.
std::vector<std::string> string_tokens(parse_stream* stream, int* last_result = nullptr)
{
    std::vector<std::string> tokens;
    for (;;) {
        const token_result token = read_string_token(stream);
        if (token.token == nullptr) {
            if (last_result != nullptr)
                *last_result = token.result;
            return tokens;
        }
        // length leaves out the terminator. A NUL inside the token would make the C string shorter
        // than length and fail here.
        EXPECT_EQ(std::string(token.token).size(), token.length);
        tokens.emplace_back(token.token);
        std::free(token.token);
    }
}

TEST_F(lexer, stream_read_and_unread_respect_the_ends)
{
    parse_stream* stream = stream_of("abc");
    char buffer[4] = {};
    // A read is all or nothing: asking for 4 of 3 bytes returns 0 and leaves the position alone.
    EXPECT_EQ(stream_read(stream, buffer, 4), 0u);
    EXPECT_EQ(stream->position, 0u);
    EXPECT_EQ(stream_read(stream, buffer, 2), 2u);
    // The zeroed buffer terminates the two bytes. Had the refused read copied anything, a c would
    // still follow them.
    EXPECT_EQ(std::string(buffer), "ab");
    // The position is 2 here. Going back 2, to the very start, is refused, while going back 1
    // works.
    EXPECT_EQ(stream_unread(stream, 2), -1);  // not below the position
    EXPECT_EQ(stream_unread(stream, 1), 1);
    EXPECT_EQ(stream->position, 1u);
    EXPECT_EQ(stream_unread(nullptr, 0), -1);
}

TEST_F(lexer, character_read_counts_columns_and_lines)
{
    parse_stream* stream = stream_of("a\nb");
    unsigned char c = 0;
    EXPECT_EQ(read_char(stream, c), 0);
    EXPECT_EQ(parse_column, 1);
    EXPECT_EQ(read_char(stream, c), 0);
    // Reading the line feed itself already moves to the next line: parse_line goes up and
    // parse_column returns to 0.
    EXPECT_EQ(c, '\n');
    EXPECT_EQ(parse_line, 1);
    EXPECT_EQ(parse_column, 0);
    EXPECT_EQ(read_char(stream, c), 0);
    EXPECT_EQ(read_char(stream, c), PARSE_FILE_END);
    // The failed read leaves c untouched, so it still holds the b of the read before.
    EXPECT_EQ(c, 'b');
    EXPECT_EQ(parse_error, PARSE_FILE_END);
    EXPECT_EQ(parse_line, 1);
}

struct token_case {
    const char* text;
    std::vector<std::string> tokens;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class string_token_table : public lexer, public ::testing::WithParamInterface<token_case> {};

TEST_P(string_token_table, splits_text_into_tokens)
{
    EXPECT_EQ(string_tokens(stream_of(GetParam().text)), GetParam().tokens);
}

// A slash or backslash drops out and takes the next byte literally: a/b gives ab, a//b gives a/b.
// Before ^ inside a string it drops the rest of the line and goes on with the next one, while a
// bare ^ in a word stays. Double quotes remain part of the token and apostrophes do not. A line
// feed closes an open string, leaving it without its second quote.
INSTANTIATE_TEST_SUITE_P(
    texts, string_token_table,
    ::testing::Values(
        token_case{"abc def\n", {"abc", "def"}},
        token_case{"key=value;x:y\tz\n", {"key", "value", "x", "y", "z"}},
        token_case{"  ,,\n\n  key\n", {"key"}},
        token_case{"\"a b, =#c\" x\n", {"\"a b, =#c\"", "x"}},
        token_case{"a/b a\\/b a//b a\\\\b\n", {"ab", "a/b", "a/b", "a\\b"}},
        token_case{"\"abc\nX\n", {"\"abc", "X"}},
        token_case{"\"ab\\^ dropped\ncd\"\n", {"\"abcd\""}},
        token_case{"\"ab/^\ncd\"\n", {"\"abcd\""}},
        token_case{"a^b\n", {"a^b"}},
        token_case{"'x'y 'a''b'\n", {"xy", "ab"}},
        token_case{"ab\"cd\n", {"ab\"", "cd"}},
        token_case{"# comment\nkey # more\nvalue\n", {"key", "value"}},
        token_case{"\"\\\"q\\\"\"\n", {"\"\"q\"\""}},
        token_case{"\"\" x\n", {"\"\"", "x"}},
        token_case{"\"it's\"\n", {"\"it's\""}},
        token_case{"\x8E\x99\x81 \x80x\n", {"\x8E\x99\x81", "x"}}));

TEST_F(lexer, a_token_running_into_the_end_of_the_data_comes_with_file_end)
{
    // The line feed after key ends that token with result 0. Nothing follows last, so the token
    // and PARSE_FILE_END come from the same call, and only the next call has no token. A caller
    // that drops the token on PARSE_FILE_END loses the last word.
    parse_stream* stream = stream_of("key\nlast");
    token_result first = read_string_token(stream);
    EXPECT_EQ(first.result, 0);
    std::free(first.token);
    token_result last = read_string_token(stream);
    ASSERT_NE(last.token, nullptr);
    EXPECT_STREQ(last.token, "last");
    EXPECT_EQ(last.result, PARSE_FILE_END);
    EXPECT_EQ(parse_error, PARSE_FILE_END);
    std::free(last.token);
    token_result none = read_string_token(stream);
    EXPECT_EQ(none.token, nullptr);
    EXPECT_EQ(none.result, PARSE_FILE_END);
}

TEST_F(lexer, string_continued_past_the_last_line_ends_with_file_end)
{
    int result = 0;
    // The missing next line does not cost the text already gathered: the part before the
    // continuation is still delivered.
    EXPECT_EQ(string_tokens(stream_of("\"ab\\^ rest"), &result), std::vector<std::string>{"\"ab"});
    EXPECT_EQ(result, PARSE_FILE_END);
}

TEST_F(lexer, tokens_longer_than_the_first_buffer_are_kept_whole)
{
    const std::string long_word(5000, 'k');
    // The x behind the long word shows that the token ends at the space and not at a buffer edge.
    EXPECT_EQ(string_tokens(stream_of(long_word + " x\n")), (std::vector<std::string>{long_word, "x"}));
}

struct warning_case {
    const char* text;
    std::string output;
};

class lexer_warning_table : public lexer, public ::testing::WithParamInterface<warning_case> {};

TEST_P(lexer_warning_table, bracket_and_escape_problems_warn_at_level_1)
{
    parse_warn_level = 1;
    testing::internal::CaptureStdout();
    string_tokens(stream_of(GetParam().text));
    // The whole output is compared, so an additional warning fails the case too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().output);
}

// The printed column is one past the bytes read on the line: two quotes warn at 3, and a string
// closed by its line feed warns at column 1 of the next line. Two-byte texts that stop without a
// line feed are expected at 4, one further.
INSTANTIATE_TEST_SUITE_P(
    texts, lexer_warning_table,
    ::testing::Values(
        warning_case{"\"\"\n", warning(0, 3, "Two STRING_BRACKET's in a row -> empty string stored!")},
        warning_case{"\"ab\ncd\n", warning(1, 1, "STRING_BRACKET and LINE_SEPERATOR encountered -> closed.")},
        warning_case{"ab\"\n", warning(0, 4, "STRING_BRACKET in string -> String closed, BRACKET ignored.")},
        warning_case{"''a\n", warning(0, 3, "Empty CHAR_BRACKET")},
        warning_case{"'ab\n", warning(0, 4, "CHAR_BRACKET not closed!")},
        warning_case{"'a", warning(0, 4, "End of File! CHAR_BRACKET type not closed!")},
        warning_case{"a'", warning(0, 4, "Type of last Byte is CHAR_BRACKET")},
        warning_case{"a\\", warning(0, 4, "Type of last Byte is INVOKE_RAW")}));

TEST_F(lexer, warnings_above_the_warn_level_stay_silent)
{
    parse_warn_level = 0;
    testing::internal::CaptureStdout();
    // An empty string, an unclosed apostrophe and an unclosed quote in one text; the table above
    // has each of them warn at level 1.
    string_tokens(stream_of("\"\" 'ab \"x\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(lexer, bracketed_character_after_an_unclosed_bracket_is_read_again)
{
    // Only the apostrophe is dropped. Neither a nor b may get lost while the reader looks for the
    // closing one.
    EXPECT_EQ(string_tokens(stream_of("'ab\n")), std::vector<std::string>{"ab"});
}

struct number_case {
    const char* text;
    std::vector<std::string> tokens;
};

class number_token_table : public lexer, public ::testing::WithParamInterface<number_case> {};

TEST_P(number_token_table, takes_runs_of_number_characters)
{
    parse_stream* stream = stream_of(GetParam().text);
    std::vector<std::string> tokens;
    for (;;) {
        token_result token = read_number_token(stream);
        // Checking the token alone keeps a final number that comes with PARSE_FILE_END, such as
        // the 4 in the fifth case.
        if (token.token == nullptr)
            break;
        tokens.emplace_back(token.token);
        std::free(token.token);
    }
    EXPECT_EQ(tokens, GetParam().tokens);
}

// Every byte outside the number class ends a run. DEFAULT_FONT_NAME therefore falls apart into
// DEFA, F, A and E, with U, L, T and the rest skipped, and a lone x counts as a run. A comment is
// skipped whole, so its 12 never appears.
INSTANTIATE_TEST_SUITE_P(
    texts, number_token_table,
    ::testing::Values(number_case{" = 5\n", {"5"}}, number_case{": 5\n", {"5"}},
                      number_case{"\n\n5\n", {"5"}}, number_case{"# 12 in a comment\n 7\n", {"7"}},
                      number_case{"3# 12\n4", {"3", "4"}},
                      number_case{"DEFAULT_FONT_NAME x\n", {"DEFA", "F", "A", "E", "x"}},
                      number_case{"-0x1F,$2a 10h", {"-0x1F", "$2a", "10h"}}));

TEST_F(lexer, number_at_the_very_end_is_delivered_with_file_end)
{
    token_result token = read_number_token(stream_of("= 42"));
    ASSERT_NE(token.token, nullptr);
    EXPECT_STREQ(token.token, "42");
    EXPECT_EQ(token.result, PARSE_FILE_END);
    std::free(token.token);
}

// What one call of read_line_number should give. An empty token stands for a call that hands out
// none.
struct line_number_step {
    std::string token;
    line_number_outcome outcome;
    int result;
};

// The steps share one stream, so each depends on how far the previous one has read.
struct line_number_case {
    const char* text;
    std::vector<line_number_step> steps;
};

class line_number_table : public lexer, public ::testing::WithParamInterface<line_number_case> {};

TEST_P(line_number_table, ends_at_the_line_end)
{
    parse_stream* stream = stream_of(GetParam().text);
    for (const line_number_step& step : GetParam().steps) {
        line_number_result number = read_line_number(stream);
        EXPECT_EQ(number.outcome, step.outcome) << step.token;
        EXPECT_EQ(number.result, step.result) << step.token;
        // A null token is compared as an empty string, since building a std::string from a null
        // pointer is not allowed; std::free below accepts null.
        EXPECT_EQ(number.token != nullptr ? std::string(number.token) : std::string(), step.token);
        std::free(number.token);
    }
}

using lno = line_number_outcome;
// The outcome depends on the byte right after the number. In "7# c" the comment follows directly,
// so 7 is the last one. In "8 #c" the space ends the number first, so 8 reports more and the next
// call finds none. A call that reports none has used up its line: after the blank first line the
// next call reads the 5.
INSTANTIATE_TEST_SUITE_P(
    texts, line_number_table,
    ::testing::Values(
        line_number_case{"1, 2;3\n4\n", {{"1", lno::more, 0}, {"2", lno::more, 0}, {"3", lno::last, 0}, {"4", lno::last, 0}}},
        line_number_case{" \n5\n", {{"", lno::none, 0}, {"5", lno::last, 0}}},
        line_number_case{"7# c\n8 #c\n", {{"7", lno::last, 0}, {"8", lno::more, 0}, {"", lno::none, 0}}},
        line_number_case{"9", {{"9", lno::last, PARSE_FILE_END}, {"", lno::none, PARSE_FILE_END}}}));

TEST_F(lexer, uppercase_key_covers_ascii_and_the_three_umlauts)
{
    // An array, because the key is changed in place. The three umlauts have no common distance to
    // their capitals: 0x84 to 0x8E is 10, 0x94 to 0x99 is 5 and 0x81 to 0x9A is 25. 0xE1 stays as
    // it is.
    char key[] = "key_\x84\x94\x81\xE1z9";
    EXPECT_EQ(uppercase_key(key), 0);
    EXPECT_STREQ(key, "KEY_\x8E\x99\x9A\xE1Z9");
    EXPECT_EQ(uppercase_key(nullptr), PARSE_PARSE_ERROR);
    EXPECT_EQ(parse_error, PARSE_PARSE_ERROR);
}

}  // namespace
