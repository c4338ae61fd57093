/*
 * Converts text tokens and compares the numbers. The signed conversion understands signs and
 * hexadecimal forms and answers problems with special values alone, while the unsigned one takes
 * decimal digits and reports overflow through parse_error. Both tables include tokens thousands of
 * characters long.
 */
#include "tool/parse/number_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/core/error_codes.h"
#include "tool/parse/parser_state.h"

namespace {

struct signed_case {
    std::string token;
    std::int32_t value;
};

class convert_signed_table : public ::testing::TestWithParam<signed_case> {};

TEST_P(convert_signed_table, converts)
{
    EXPECT_EQ(convert_signed(GetParam().token.c_str()), GetParam().value) << GetParam().token;
}

// Without a usable digit the result is 1000000, and a minus still applies: "-" gives -1000000. A
// minus counts wherever it stands, so 1-2 is -12, and two of them do not cancel out. Values wrap
// at 32 bits: 4294967295 becomes -1. The smallest value is written as a subtraction because
// 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    tokens, convert_signed_table,
    ::testing::Values(
        signed_case{"12", 12}, signed_case{"-12", -12}, signed_case{"+12", 12}, signed_case{"1-2", -12},
        signed_case{"--5", -5}, signed_case{"0x1F", 31}, signed_case{"0X1f", 31}, signed_case{"$1f", 31},
        signed_case{"1Fh", 31}, signed_case{"FFh", 255}, signed_case{"0xFF", 255},
        signed_case{"-$10", -10}, signed_case{"FF", 1000000}, signed_case{"-FF", -1000000},
        signed_case{"1A", 0}, signed_case{"$1x", 0}, signed_case{"-", -1000000},
        signed_case{"", 1000000}, signed_case{"0x", 1000000}, signed_case{"00x10", 10},
        signed_case{"4294967295", -1}, signed_case{"4294967296", 0}, signed_case{"$FFFFFFFF", -1},
        signed_case{"2147483648", -2147483647 - 1},
        // Longer than 1023 characters: converted whole.
        signed_case{std::string(3000, '0') + "12", 12},
        signed_case{"$" + std::string(2000, '0') + "ff", 255},
        signed_case{std::string(2000, '-') + "7", -7}));

struct unsigned_case {
    std::string token;
    std::uint32_t value;
    int error;
};

class convert_unsigned_table : public ::testing::TestWithParam<unsigned_case> {};

TEST_P(convert_unsigned_table, converts_decimal_digits_and_stops_before_overflow)
{
    // A value the conversion does not leave behind: finding 0 afterwards proves that success
    // clears parse_error.
    parse_error = -1;
    EXPECT_EQ(convert_unsigned(GetParam().token.c_str()), GetParam().value) << GetParam().token;
    EXPECT_EQ(parse_error, GetParam().error);
}

// Other characters are skipped, so 1a2 is 12 and -5 is 5. The limit is 2147483647: for 2147483648
// the last digit would pass it, so the conversion keeps 214748364 and reports the overflow.
INSTANTIATE_TEST_SUITE_P(
    tokens, convert_unsigned_table,
    ::testing::Values(
        unsigned_case{"42", 42, 0}, unsigned_case{"1a2", 12, 0}, unsigned_case{"0x10", 10, 0},
        unsigned_case{"", 0, 0}, unsigned_case{"-5", 5, 0},
        unsigned_case{"2147483647", 2147483647u, 0},
        unsigned_case{"2147483648", 214748364u, PARSE_INTEGER_OVERFLOW},
        unsigned_case{"4294967295", 429496729u, PARSE_INTEGER_OVERFLOW},
        // Wraps past 2^32 and would look like growth to a check after the multiplication.
        unsigned_case{"9999999999", 999999999u, PARSE_INTEGER_OVERFLOW},
        unsigned_case{"-2147483648", 214748364u, PARSE_INTEGER_OVERFLOW},
        unsigned_case{std::string(3000, '0') + "9", 9, 0}));

}  // namespace
