/*
 * Feeds short texts to read_value and read_string_value and checks the returned code, the bytes
 * stored and, depending on the test, parse_error, the stream position or the printed warning.
 * Tables of cases drive the numeric, missing-number and string tests, and single tests cover the
 * edges of string copying and an unknown type code. Targets are filled beforehand where a stray
 * write has to show. The global parse_alloc_strings decides whether a string reader allocates the
 * text or copies it into the caller's buffer, so each string test sets it before reading.
 */
#include "tool/parse/typed_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parse_test_support.h"
#include "tool/core/error_codes.h"
#include "tool/parse/parse_types.h"
#include "tool/parse/table_parse.h"

namespace {

using typed_readers = parse_test;

struct numeric_case {
    std::int32_t type;
    const char* text;
    std::vector<unsigned char> stored;  // bytes the target receives, least significant first
    // Expected both as the return value and in parse_error.
    int result;
};

class numeric_reader_table : public typed_readers, public ::testing::WithParamInterface<numeric_case> {};

TEST_P(numeric_reader_table, stores_the_value_cut_to_its_width)
{
    const numeric_case& c = GetParam();
    unsigned char target[8];
    // The fill makes each byte the reader does not write recognisable.
    std::memset(target, 0xAA, sizeof target);
    EXPECT_EQ(read_value(c.type, target, stream_of(c.text)), c.result);
    EXPECT_EQ(parse_error, c.result);
    std::vector<unsigned char> expected = c.stored;
    expected.resize(sizeof target, 0xAA);  // nothing written past the width
    EXPECT_EQ(std::vector<unsigned char>(target, target + sizeof target), expected);
}

// Values are cut to the low bytes: 300 - 256 = 44, and 70000 - 65536 = 4464 = 0x1170, stored as 70
// 11. FFh and 0xFF give 255, while FF without a mark gives 0x000F4240 = 1000000. The unsigned
// 2147483648 stores 0x0CCCCCCC = 214748364, the number without its last digit. The 9 inside the
// comment is skipped. A 7 that ends the text is stored although the result is PARSE_FILE_END.
INSTANTIATE_TEST_SUITE_P(
    values, numeric_reader_table,
    ::testing::Values(
        numeric_case{PARSE_TYPE_CHAR_UNSIGNED, " 300\n", {44}, 0},
        numeric_case{PARSE_TYPE_CHAR_SIGNED, "= -12\n", {0xF4}, 0},
        numeric_case{PARSE_TYPE_CHAR_SIGNED, "300", {44}, 0},  // CHAR readers always report 0
        numeric_case{PARSE_TYPE_WORD_UNSIGNED, "70000\n", {0x70, 0x11}, 0},
        numeric_case{PARSE_TYPE_WORD_SIGNED, "70000\n", {0x70, 0x11}, 0},
        numeric_case{PARSE_TYPE_WORD_SIGNED, "-2\n", {0xFE, 0xFF}, 0},
        numeric_case{PARSE_TYPE_INTEGER_SIGNED, "4294967295\n", {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        numeric_case{PARSE_TYPE_INTEGER_SIGNED, "FF\n", {0x40, 0x42, 0x0F, 0x00}, 0},
        numeric_case{PARSE_TYPE_INTEGER_SIGNED, "FFh\n", {0xFF, 0, 0, 0}, 0},
        numeric_case{PARSE_TYPE_INTEGER_SIGNED, "0xFF\n", {0xFF, 0, 0, 0}, 0},
        numeric_case{PARSE_TYPE_INTEGER_UNSIGNED, "2147483648\n", {0xCC, 0xCC, 0xCC, 0x0C}, 0},
        numeric_case{PARSE_TYPE_LONG_SIGNED, ": -1\n", {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        numeric_case{PARSE_TYPE_LONG_UNSIGNED, "# comment 9\n 16\n", {16, 0, 0, 0}, 0},
        numeric_case{PARSE_TYPE_INTEGER_SIGNED, "7", {7, 0, 0, 0}, PARSE_FILE_END},
        numeric_case{PARSE_TYPE_NONE, "7\n", {}, 0}));

struct missing_case {
    std::int32_t type;
    std::string message;
    int result;
};

class missing_number_table : public typed_readers, public ::testing::WithParamInterface<missing_case> {};

TEST_P(missing_number_table, reports_at_level_0_and_leaves_the_target)
{
    const missing_case& c = GetParam();
    // Four different bytes, so a write to one of them is noticed.
    unsigned char target[4] = {1, 2, 3, 4};
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_value(c.type, target, stream_of("  \n# only a comment")), c.result);
    // The first argument follows the line on which the text ran out: 2 for this two-line text, 1
    // for the one-line text in missing_string_reports_at_level_0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warning(2, 1, c.message));
    EXPECT_EQ(std::vector<unsigned char>(target, target + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
}

// The CHAR rows expect the INTEGER message and the result 0, so for these types the return value
// does not tell a missing number from a stored one.
INSTANTIATE_TEST_SUITE_P(
    readers, missing_number_table,
    ::testing::Values(
        missing_case{PARSE_TYPE_INTEGER_SIGNED, "Parse Error: Expecting INTEGER (SIGNED), got: ERROR", PARSE_PARSE_ERROR},
        missing_case{PARSE_TYPE_INTEGER_UNSIGNED, "Parse Error: Expecting INTEGER (UNSIGNED), got: ERROR", PARSE_PARSE_ERROR},
        missing_case{PARSE_TYPE_LONG_SIGNED, "Parse Error: Expecting LONG (SIGNED), got: ERROR", PARSE_PARSE_ERROR},
        missing_case{PARSE_TYPE_LONG_UNSIGNED, "Parse Error: Expecting LONG (UNSIGNED), got: ERROR", PARSE_PARSE_ERROR},
        missing_case{PARSE_TYPE_WORD_SIGNED, "Parse Error: Expecting WORD (SIGNED), got: ERROR", PARSE_PARSE_ERROR},
        missing_case{PARSE_TYPE_WORD_UNSIGNED, "Parse Error: Expecting WORD (UNSIGNED), got: ERROR", PARSE_PARSE_ERROR},
        missing_case{PARSE_TYPE_CHAR_SIGNED, "Parse Error: Expecting INTEGER (SIGNED), got: ERROR", 0},
        missing_case{PARSE_TYPE_CHAR_UNSIGNED, "Parse Error: Expecting INTEGER (UNSIGNED), got: ERROR", 0}));

struct string_case {
    const char* text;
    const char* value;
    int result;
};

class string_reader_table : public typed_readers, public ::testing::WithParamInterface<string_case> {};

TEST_P(string_reader_table, removes_the_brackets_in_both_modes)
{
    const string_case& c = GetParam();
    // In this mode the target is the address of a char pointer and the capacity may be 0; in copy
    // mode below it is the buffer itself and the capacity counts.
    parse_alloc_strings = 1;
    heap_text copy;
    EXPECT_EQ(read_string_value(&copy.text, stream_of(c.text), 0), c.result);
    ASSERT_NE(copy.text, nullptr);
    EXPECT_STREQ(copy.text, c.value);

    parse_alloc_strings = 0;
    char buffer[32];
    // The text goes into a new stream, because the first read consumed the other one.
    EXPECT_EQ(read_string_value(buffer, stream_of(c.text), sizeof buffer), c.result);
    EXPECT_STREQ(buffer, c.value);
}

// Either quote may be absent: an opening one alone ends at the line break, so "abc followed by a
// new line and x gives abc. A blank inside quotes is kept, and a lone quote gives an empty string.
// Text that ends without a line break is still stored, with PARSE_FILE_END as the result.
INSTANTIATE_TEST_SUITE_P(
    texts, string_reader_table,
    ::testing::Values(string_case{" \"abc\"\n", "abc", 0}, string_case{"\"abc\nx", "abc", 0},
                      string_case{"abc\"\n", "abc", 0}, string_case{"data\n", "data", 0},
                      string_case{"\"a b\"\n", "a b", 0}, string_case{"\"\"\n", "", 0},
                      string_case{"\"\n", "", 0}, string_case{"last", "last", PARSE_FILE_END}));

TEST_F(typed_readers, copy_mode_cuts_the_text_to_the_target)
{
    parse_alloc_strings = 0;
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // A capacity of 5 leaves room for four characters and the terminator, so abcdefghijkl becomes
    // abcd. The result is still 0: the cut is not reported.
    EXPECT_EQ(read_string_value(buffer, stream_of("\"abcdefghijkl\"\n"), 5), 0);
    EXPECT_STREQ(buffer, "abcd");
    // Index 5 is the first byte past the capacity.
    EXPECT_EQ(buffer[5], 'x');
}

TEST_F(typed_readers, copy_mode_without_a_capacity_stores_nothing)
{
    parse_alloc_strings = 0;
    char buffer[4] = "old";
    parse_stream* stream = stream_of("value next\n");
    EXPECT_EQ(read_string_value(buffer, stream, 0), PARSE_NO_STRING);
    EXPECT_STREQ(buffer, "old");
    // Five letters and the blank after them, so the next read would start at "next".
    EXPECT_EQ(stream->position, 6u);  // the value was consumed all the same
}

TEST_F(typed_readers, missing_string_reports_at_level_0)
{
    parse_alloc_strings = 1;
    heap_text copy;
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_string_value(&copy.text, stream_of("  # nothing"), 0), PARSE_PARSE_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warning(1, 1, "Parse Error: Expecting STRING, got: ERROR"));
    EXPECT_EQ(copy.text, nullptr);
}

TEST_F(typed_readers, unknown_type_code_reads_nothing)
{
    parse_stream* stream = stream_of("5\n");
    int target = 9;
    // Unlike PARSE_TYPE_NONE, which returns 0, a code that is no type is an error, and the text
    // stays unread.
    EXPECT_EQ(read_value(2, &target, stream), PARSE_NO_TYPE_FOUND);
    EXPECT_EQ(parse_error, PARSE_NO_TYPE_FOUND);
    EXPECT_EQ(stream->position, 0u);
    EXPECT_EQ(target, 9);
}

}  // namespace
