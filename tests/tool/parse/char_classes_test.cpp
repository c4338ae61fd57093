/*
 * Looks up bytes in the char_classes table and compares the flags found there. A parameterised
 * test holds chosen bytes to their exact flags, and a plain loop over 1 to 255 catches entries
 * left at zero.
 */
#include "tool/parse/char_classes.h"

#include <gtest/gtest.h>

namespace {

struct class_case {
    unsigned char c;
    std::uint32_t flags;
};

class char_classes_table : public ::testing::TestWithParam<class_case> {};

TEST_P(char_classes_table, byte_has_exactly_its_classes)
{
    // Equality instead of a bit test: a surplus flag fails just like a missing one. The cast to
    // int prints the byte as a number, not as a character.
    EXPECT_EQ(char_classes[GetParam().c], GetParam().flags) << "byte " << int(GetParam().c);
}

// A, f, H and x are both LETTER and NUMBER because they occur in hexadecimal forms such as 0x1F
// and 1Fh; G and z are letters only.
INSTANTIATE_TEST_SUITE_P(
    bytes, char_classes_table,
    ::testing::Values(
        class_case{0, STRING_END}, class_case{9, DELIMITER}, class_case{10, LINE_SEPERATOR},
        class_case{13, DELIMITER}, class_case{31, DELIMITER}, class_case{' ', WORD_SEPERATOR},
        class_case{',', WORD_SEPERATOR}, class_case{'!', LETTER}, class_case{'.', LETTER},
        class_case{'_', LETTER}, class_case{'"', STRING_BRACKET}, class_case{'\'', CHAR_BRACKET},
        class_case{'#', COMMENT}, class_case{'$', NUMBER}, class_case{'+', NUMBER},
        class_case{'-', NUMBER}, class_case{'7', NUMBER}, class_case{'/', INVOKE_RAW},
        class_case{'\\', INVOKE_RAW}, class_case{'^', LINE_CONTINUE}, class_case{'=', DELIMITER},
        class_case{'@', DELIMITER}, class_case{'`', DELIMITER}, class_case{'|', DELIMITER},
        class_case{'~', DELIMITER}, class_case{127, DELIMITER}, class_case{'A', LETTER | NUMBER},
        class_case{'f', LETTER | NUMBER}, class_case{'G', LETTER}, class_case{'H', LETTER | NUMBER},
        class_case{'x', LETTER | NUMBER}, class_case{'z', LETTER}, class_case{0x81, LETTER},
        class_case{0x9A, LETTER}, class_case{0xE1, LETTER}, class_case{0x80, DELIMITER},
        class_case{0xFF, DELIMITER}));

TEST(char_classes, every_byte_but_nul_belongs_to_a_class_that_ends_or_builds_tokens)
{
    // c is an int, since an unsigned char would wrap from 255 to 0 and never reach 256.
    for (int c = 1; c < 256; ++c)
        EXPECT_NE(char_classes[c], 0u) << "byte " << c;
}

}  // namespace
