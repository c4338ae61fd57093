// Source writer: blocks, labels, ORG lines, value formats, row order and word pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/options.h"
#include "converter/source_writer.h"

namespace {

// Checks the exact text write_source produces for small hand-made playfields. Each test sets
// fields of options, passes rows to write, and compares the returned string with literal source
// lines. The playfield holds its rows one after another, stride bytes each, while the text is
// grouped by block, so one label collects the same column from every row. GoogleTest builds a new
// fixture object for each test, so option changes last from one write to the next within a test
// but do not reach another test.
class source_writer : public testing::Test {
protected:
    // Writes the blocks of the layout for stride and the options into memory and returns the text.
    std::string write(const std::vector<std::uint8_t>& playfield, int stride, int height)
    {
        char* data = nullptr;
        std::size_t size = 0;
        std::FILE* file = open_memstream(&data, &size);
        source_output out{file, false};
        EXPECT_TRUE(write_source(out, options, playfield_layout_for(stride, options.playfield_mode),
                                 playfield.data(), height));
        // Closing the memory stream flushes it and brings data and size up to date, so this must
        // come before the string is built from them.
        std::fclose(file);
        std::string text(data, size);
        // open_memstream allocates the buffer with malloc and leaves it to the caller; text
        // already holds its own copy.
        std::free(data);
        return text;
    }

    convert_options_record options;
    // The two-row example picture: row 0 = $10, $80, $00, row 1 = $00, $00, $80.
    const std::vector<std::uint8_t> two_rows{0x10, 0x80, 0x00, 0x00, 0x00, 0x80};
};

TEST_F(source_writer, defaults_binary_bytes_upside_down_one_per_line)
{
    // Column 0 of two_rows is $10, $00; the bottom row comes first, so %00000000 stands above
    // %00010000.
    EXPECT_EQ(write(two_rows, 3, 2),
              "screen_pf0a:\n"
              "        DB   %00000000\n"
              "        DB   %00010000\n"
              "screen_pf1a:\n"
              "        DB   %00000000\n"
              "        DB   %10000000\n"
              "screen_pf2a:\n"
              "        DB   %10000000\n"
              "        DB   %00000000\n");
}

TEST_F(source_writer, hex_correct_two_per_line_with_org)
{
    // Each block gets its own page: the addresses rise by $100 from $fa00, whatever the number of
    // rows.
    options.org = true;
    options.mode_bits = 2;
    EXPECT_EQ(write(two_rows, 3, 2),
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

TEST_F(source_writer, word_output_pairs_rows_low_byte_first)
{
    // 66 is 64 (words) plus 2 values a line. Two rows make one word: $10 then $00 gives $0010, and
    // $00 then $80 gives $8000.
    options.mode_bits = 66;
    EXPECT_EQ(write(two_rows, 3, 2),
              "screen_pf0a:\n"
              "        DW   $0010\n"
              "screen_pf1a:\n"
              "        DW   $0080\n"
              "screen_pf2a:\n"
              "        DW   $8000\n");
    // Upside down: the bottom row is visited first and gives the low byte.
    options.mode_bits = 64 + 32 + 128 + 1;
    EXPECT_EQ(write(two_rows, 3, 2),
              "screen_pf0a:\n"
              "        DW   %0001000000000000\n"
              "screen_pf1a:\n"
              "        DW   %1000000000000000\n"
              "screen_pf2a:\n"
              "        DW   %0000000010000000\n");
}

TEST_F(source_writer, word_output_of_an_odd_row_count_ends_with_a_zero_high_byte)
{
    // Only column 0 is filled, with 1, 2, 3. From the top the pairs are (1, 2) and (3, none),
    // giving $0201 and $0003.
    const std::vector<std::uint8_t> rows{0x01, 0, 0, 0x02, 0, 0, 0x03, 0, 0};
    options.mode_bits = 64 + 15;
    const std::string text = write(rows, 3, 3);
    EXPECT_EQ(text.substr(0, text.find("screen_pf1a")), "screen_pf0a:\n        DW   $0201, $0003\n");
    // 32 turns the order round before pairing: 3 and 2 give $0203, and the top row is now the one
    // left over, giving $0001.
    options.mode_bits = 64 + 32 + 1;
    const std::string upside = write(rows, 3, 3);
    EXPECT_EQ(upside.substr(0, upside.find("screen_pf1a")),
              "screen_pf0a:\n        DW   $0203\n        DW   $0001\n");
}

TEST_F(source_writer, last_data_line_holds_the_rest)
{
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 7; ++y)
        rows.insert(rows.end(), {static_cast<std::uint8_t>(y), 0, 0});
    // Seven rows at three a line split into 3, 3 and 1.
    options.mode_bits = 3;
    const std::string text = write(rows, 3, 7);
    EXPECT_EQ(text.substr(0, text.find("screen_pf1a")),
              "screen_pf0a:\n"
              "        DB   $00, $01, $02\n"
              "        DB   $03, $04, $05\n"
              "        DB   $06\n");
}

TEST_F(source_writer, zero_and_negative_indents_give_no_spaces)
{
    options.indent_before = 0;
    options.indent_after = -5;
    options.org = true;
    options.mode_bits = 15;
    options.byte_statement = "dc.b";
    const std::string text = write(two_rows, 3, 2);
    // With no indent the statement runs straight into its first value, and nothing stands between
    // the line feed and the next ORG.
    EXPECT_EQ(text.substr(0, text.find("ORG $fb00")), "ORG $fa00\nscreen_pf0a:\ndc.b$10, $00\n");
}

TEST_F(source_writer, six_blocks_name_the_register_that_follows)
{
    const std::vector<std::uint8_t> row{0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    options.org = true;
    options.mode_bits = 1;
    options.indent_before = 1;
    options.indent_after = 1;
    const char* const mirror =
        " ORG $fa00\nscreen_pf0a:\n DB $10\n"
        " ORG $fb00\nscreen_pf1a:\n DB $20\n"
        " ORG $fc00\nscreen_pf2a:\n DB $30\n"
        " ORG $fd00\nscreen_pf2b:\n DB $40\n"
        " ORG $fe00\nscreen_pf1b:\n DB $50\n"
        " ORG $ff00\nscreen_pf0b:\n DB $60\n";
    const char* const twice =
        " ORG $fa00\nscreen_pf0a:\n DB $10\n"
        " ORG $fb00\nscreen_pf1a:\n DB $20\n"
        " ORG $fc00\nscreen_pf2a:\n DB $30\n"
        " ORG $fd00\nscreen_pf0b:\n DB $40\n"
        " ORG $fe00\nscreen_pf1b:\n DB $50\n"
        " ORG $ff00\nscreen_pf2b:\n DB $60\n";
    // The mode changes only the labels of the right half: mirrored, it runs 2b, 1b, 0b; doubled,
    // 0b, 1b, 2b. Bytes and addresses keep their order.
    options.playfield_mode = PLAYFIELD_MIRROR_MODE;
    EXPECT_EQ(write(row, 6, 1), mirror);
    options.playfield_mode = PLAYFIELD_DOUBLE_MODE;
    EXPECT_EQ(write(row, 6, 1), twice);
}

TEST_F(source_writer, labels_are_copied_literally)
{
    // A prefix used as a printf format would consume arguments here instead of appearing as it
    // stands.
    options.name_prefix = "%s%d_";
    options.name_post = "";
    options.mode_bits = 1;
    EXPECT_EQ(write(two_rows, 3, 2),
              "%s%d_0a\n        DB   $10\n        DB   $00\n"
              "%s%d_1a\n        DB   $80\n        DB   $00\n"
              "%s%d_2a\n        DB   $00\n        DB   $80\n");
}

TEST_F(source_writer, no_rows_leave_only_the_labels)
{
    options.org = true;
    EXPECT_EQ(write({}, 3, 0),
              "        ORG $fa00\nscreen_pf0a:\n"
              "        ORG $fb00\nscreen_pf1a:\n"
              "        ORG $fc00\nscreen_pf2a:\n");
}

TEST_F(source_writer, mode_bits_above_the_low_byte_have_no_effect)
{
    // The low byte of 0x102 is 2: hex, top row first, two values a line.
    options.mode_bits = 0x100 + 2;
    const std::string text = write(two_rows, 3, 2);
    EXPECT_EQ(text.substr(0, text.find("screen_pf1a")), "screen_pf0a:\n        DB   $10, $00\n");
}

TEST_F(source_writer, long_lines_are_written_whole)
{
    options.indent_before = 600;
    options.byte_statement = std::string(300, 'S');
    options.mode_bits = 128 + 15;
    std::vector<std::uint8_t> rows(3 * 15, 0xFF);
    const std::string text = write(rows, 3, 15);
    // The line comes to 1066 characters: 600 + 300 + 3 of indents and statement, 15 values of 9,
    // and 14 separators of 2.
    std::string line = std::string(600, ' ') + std::string(300, 'S') + "   ";
    for (int v = 0; v < 15; ++v)
        line += v == 0 ? "%11111111" : ", %11111111";
    EXPECT_EQ(text.substr(0, text.find("screen_pf1a")), "screen_pf0a:\n" + line + "\n");
}

TEST_F(source_writer, a_failed_write_is_reported_and_stops_the_output)
{
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    // Without a buffer each write reaches the device at once and fails there; buffered text could
    // seem written until the flush at fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    source_output out{full, false};
    EXPECT_FALSE(write_source(out, options, playfield_layout_for(3, options.playfield_mode), two_rows.data(), 2));
    EXPECT_TRUE(out.failed);
    // The failure stays recorded in out, so a later line is refused too.
    EXPECT_FALSE(write_line(out, "more\n"));
    std::fclose(full);
}

}  // namespace
