// Line pieces and blocks through the stdio buffer, with buffers small enough that lines and
// blocks cross refills and flushes.
#include "tool/file/stdio_blocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

struct piece_case {
    std::string text;
    std::size_t max;
    std::size_t buffer;  // bytes of the stream's buffer
    std::vector<std::string> pieces;
};

class line_piece_table : public ::testing::TestWithParam<piece_case> {};

TEST_P(line_piece_table, reads_up_to_the_line_feed_or_max)
{
    const piece_case& c = GetParam();
    temp_dir dir;
    const std::string name = dir.file("lines.txt");
    write_file(name, c.text);
    std::FILE* file = std::fopen(name.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::vector<char> buffer(c.buffer);
    ASSERT_EQ(std::setvbuf(file, buffer.data(), _IOFBF, buffer.size()), 0);

    std::vector<std::string> pieces;
    std::vector<char> out(c.max + 1, '\x7f');
    std::size_t length;
    while ((length = read_line_piece(file, out.data(), c.max)) > 0) {
        ASSERT_LE(length, c.max);
        EXPECT_EQ(out[c.max], '\x7f');  // nothing written past max
        pieces.emplace_back(out.data(), length);
    }
    EXPECT_EQ(std::ferror(file), 0);
    EXPECT_NE(std::feof(file), 0);
    std::fclose(file);
    EXPECT_EQ(pieces, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    texts, line_piece_table,
    ::testing::Values(
        piece_case{"", 8, 4, {}},
        piece_case{"ab\ncd\n", 8, 64, {"ab\n", "cd\n"}},
        piece_case{"ab\ncd", 8, 64, {"ab\n", "cd"}},
        piece_case{"\n\n", 8, 2, {"\n", "\n"}},
        // lines across refills of a 3-byte buffer
        piece_case{"abcdefg\nhi\n", 20, 3, {"abcdefg\n", "hi\n"}},
        // longer than max: pieces of max bytes, the line feed with the last one
        piece_case{"abcdefghij\nk", 4, 3, {"abcd", "efgh", "ij\n", "k"}},
        piece_case{"abcd\nef", 4, 64, {"abcd", "\n", "ef"}},
        // a NUL is a byte like any other
        piece_case{std::string("a\0b\nc", 5), 8, 2, {std::string("a\0b\n", 4), "c"}}));

TEST(write_block, blocks_larger_and_smaller_than_the_buffer_arrive_in_order)
{
    temp_dir dir;
    const std::string name = dir.file("out.txt");
    std::FILE* file = std::fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    char buffer[8];
    ASSERT_EQ(std::setvbuf(file, buffer, _IOFBF, sizeof buffer), 0);
    std::string expected;
    for (const std::string& block : {std::string("ab"), std::string(), std::string("cdefg"), std::string("0123456789abcdef"),
                                     std::string("x"), std::string("yz\n"), std::string(7, 'q')}) {
        EXPECT_TRUE(write_block(file, block.data(), block.size()));
        expected += block;
    }
    std::fclose(file);
    EXPECT_EQ(read_file(name), expected);
}

}  // namespace

// Blocks smaller than what the buffer holds, larger than the whole buffer, and one running past
// the end of the file, which comes back short with the end of the file noted.
TEST(read_block, takes_blocks_across_refills_and_stops_short_at_the_end)
{
    temp_dir dir;
    const std::string name = dir.file("in.bin");
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += static_cast<char>('A' + i % 26);
    write_file(name, text);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[8];
    ASSERT_EQ(std::setvbuf(file, buffer, _IOFBF, sizeof buffer), 0);
    std::string got;
    char out[64];
    for (const std::size_t length : {std::size_t{2}, std::size_t{0}, std::size_t{5}, std::size_t{17}, std::size_t{3}}) {
        ASSERT_EQ(read_block(file, out, length), length);
        got.append(out, length);
    }
    EXPECT_EQ(read_block(file, out, 20), std::size_t{13});
    got.append(out, 13);
    EXPECT_NE(std::feof(file), 0);
    EXPECT_EQ(got, text);
    std::fclose(file);
}
