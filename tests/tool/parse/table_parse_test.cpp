/*
 * Drives a table-driven keyword parser and checks what it stores, what it prints and which error
 * codes it returns. The usual path writes a small text to disk, parses it against a table that
 * maps key names to typed target addresses, and then inspects the targets. Some tests go below
 * that path and call the value reader on a stream, and one group walks a file statement by
 * statement through open, next and close. String handling, warning output and temporary files
 * depend on global switches, so a test sets them before it parses. Warning texts are compared
 * exactly, which pins down line and column counting as well.
 */
#include "tool/parse/table_parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "parse_test_support.h"
#include "tool/core/error_codes.h"
#include "tool/parse/tool_list.h"

namespace {

// Each call to parse overwrites keys.ini, so a test can parse several texts in a row. Going
// through a real file means the preprocessor runs too, not just the key matching.
class table_parse : public parse_test {
protected:
    int parse(const std::string& content, const parse_key* table)
    {
        write_file("keys.ini", content);
        return parse_file("keys.ini", table);
    }
};

// Scalar keys used by several tests.
struct scalar_targets {
    // No test feeds -5 to NUM, so finding it afterwards proves that the parser left the target
    // alone.
    std::int32_t num = -5;
    std::uint8_t byte = 0;
    // Room for seven characters and the terminator; the size is handed to the parser as the
    // capacity of the key.
    char text[8] = "none";
    // Stays null until a LINE key is read; the parser then stores a heap block here that the
    // caller must free.
    integer_line* line = nullptr;
    // Freeing null is harmless, so tests that never read LINE need no special case. A copy of this
    // struct would free the same block twice, so it is passed by reference.
    ~scalar_targets() { std::free(line); }
};

// The records hold raw addresses inside t, so t must outlive the returned table and stay where it
// is. The mixed spelling of the names is deliberate input for the case-insensitive matching.
std::vector<parse_key> scalar_table(scalar_targets& t)
{
    // The fourth value of a record is the id that the incremental interface hands back, which is
    // not needed here. The fifth is a buffer capacity and matters only for a string that is copied
    // in place. The last record ends the table; other tables in these tests use an empty {} entry
    // for that.
    return {{PARSE_TYPE_INTEGER_SIGNED, "num", &t.num, 0, 0},
            {PARSE_TYPE_CHAR_UNSIGNED, "Byte", &t.byte, 0, 0},
            {PARSE_TYPE_STRING, "TEXT", t.text, 0, sizeof t.text},
            {PARSE_TYPE_INTEGER_LINE, "LINE", &t.line, 0, 0},
            {PARSE_TYPE_END, nullptr, nullptr, 0, 0}};
}

TEST_F(table_parse, tool_ini_example_lines)
{
    // The text settings of tool_ini are plain char pointers without a buffer behind them, so
    // strings have to be allocated rather than copied in place.
    parse_alloc_strings = 1;
    parse_warn_level = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse("# tool library settings\n"
                    "VERBOSITY 1\n"
                    "delete_temporary_files = 0\n"
                    "DEFAULT_FONT_NAME \"default.fnt\"\n"
                    "TOOL_DAT_DIR data\n"
                    "COLOR_DEPTH 8\n",
                    tool_ini_keys),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(5, 13, "Garbage found (ignored it)!") + warning(6, 1, "Garbage found (ignored it)!"));
    // Ignored garbage is only a warning and leaves the global error code untouched.
    EXPECT_EQ(parse_error, 0);
    EXPECT_EQ(tool_ini.verbosity, 1);
    EXPECT_EQ(tool_ini.delete_temporary_files, 0);
    ASSERT_NE(tool_ini.default_font_name, nullptr);
    EXPECT_STREQ(tool_ini.default_font_name, "default.fnt");
    ASSERT_NE(tool_ini.tool_dat_dir, nullptr);
    EXPECT_STREQ(tool_ini.tool_dat_dir, "data");
    EXPECT_EQ(tool_ini.help_dat_dir, nullptr);
    EXPECT_EQ(tool_ini.line_scroll_width, 2);  // not named: built-in value
    EXPECT_EQ(tool_ini.default_back_pixel, 255);
}

TEST_F(table_parse, every_tool_ini_key_reaches_its_setting)
{
    // Pairs a key name with a pointer to member, so one loop can write the input and a second one
    // can look up the matching setting in the global record.
    struct int_key {
        const char* name;
        std::int32_t tool_ini_record::*setting;
    };
    const int_key int_keys[] = {
        {"line_scroll_width", &tool_ini_record::line_scroll_width},
        {"default_back_pixel", &tool_ini_record::default_back_pixel},
        {"default_button_size", &tool_ini_record::default_button_size},
        {"dispatcher_type", &tool_ini_record::dispatcher_type},
        {"window_movement", &tool_ini_record::window_movement},
        {"fast_scroll", &tool_ini_record::fast_scroll},
        {"delete_temporary_files", &tool_ini_record::delete_temporary_files},
        {"edit_mode", &tool_ini_record::edit_mode},
        {"keymap", &tool_ini_record::keymap},
        {"verbosity", &tool_ini_record::verbosity}};
    struct text_key {
        const char* name;
        char* tool_ini_record::*setting;
    };
    const text_key text_keys[] = {
        {"screen_pic_name", &tool_ini_record::screen_pic_name}, {"reboot_pic_name", &tool_ini_record::reboot_pic_name},
        {"close_pic_name", &tool_ini_record::close_pic_name}, {"hide_pic_name", &tool_ini_record::hide_pic_name},
        {"move_pic_name", &tool_ini_record::move_pic_name}, {"ok_pic_name", &tool_ini_record::ok_pic_name},
        {"not_ok_pic_name", &tool_ini_record::not_ok_pic_name}, {"up_pic_name", &tool_ini_record::up_pic_name},
        {"down_pic_name", &tool_ini_record::down_pic_name}, {"left_pic_name", &tool_ini_record::left_pic_name},
        {"right_pic_name", &tool_ini_record::right_pic_name}, {"page_up_pic_name", &tool_ini_record::page_up_pic_name},
        {"page_down_pic_name", &tool_ini_record::page_down_pic_name}, {"exit_pic_name", &tool_ini_record::exit_pic_name},
        {"default_pic_name", &tool_ini_record::default_pic_name}, {"help_pic_name", &tool_ini_record::help_pic_name},
        {"game_pic_name", &tool_ini_record::game_pic_name}, {"config_pic_name", &tool_ini_record::config_pic_name},
        {"read_pic_name", &tool_ini_record::read_pic_name}, {"write_pic_name", &tool_ini_record::write_pic_name},
        {"default_font_name", &tool_ini_record::default_font_name}, {"tool_dat_dir", &tool_ini_record::tool_dat_dir},
        {"help_dat_dir", &tool_ini_record::help_dat_dir}};

    std::string content;
    // The ten integer keys get 100 to 109, all different, so two records with swapped targets
    // would be noticed.
    int value = 100;
    for (const int_key& key : int_keys)
        content += std::string(key.name) + " " + std::to_string(value++) + "\n";
    // Each text is derived from its own key for the same reason: ok_pic_name receives
    // "ok_pic_name.x".
    for (const text_key& key : text_keys)
        content += std::string(key.name) + " \"" + key.name + ".x\"\n";
    parse_alloc_strings = 1;
    EXPECT_EQ(parse(content, tool_ini_keys), 0);

    // The counter restarts and the array is walked in the same order as before, which is what ties
    // each expected value to its key.
    value = 100;
    for (const int_key& key : int_keys)
        EXPECT_EQ(tool_ini.*key.setting, value++) << key.name;
    for (const text_key& key : text_keys) {
        // Has to stop the test on null, because building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(tool_ini.*key.setting, nullptr) << key.name;
        EXPECT_EQ(std::string(tool_ini.*key.setting), std::string(key.name) + ".x");
    }
    // The count is also the index of the terminating record, so a key added to the table without
    // raising the count shows up here.
    EXPECT_EQ(tool_ini_keys[TOOL_INI_KEY_COUNT].type, PARSE_TYPE_END);
}

// A name read from the file survives the fill, while names still null get their built-in text. The
// reset afterwards turns names back into null and restores the numeric defaults.
TEST_F(table_parse, default_names_fill_only_empty_settings)
{
    parse_alloc_strings = 1;
    ASSERT_EQ(parse("DEFAULT_FONT_NAME my.fnt\n", tool_ini_keys), 0);
    EXPECT_EQ(tool_ini_fill_default_names(), 0);
    EXPECT_STREQ(tool_ini.default_font_name, "my.fnt");
    EXPECT_STREQ(tool_ini.page_up_pic_name, "dup.pcx");
    EXPECT_STREQ(tool_ini.page_down_pic_name, "ddown.pcx");
    EXPECT_STREQ(tool_ini.help_dat_dir, "help.dat");
    tool_ini_reset();
    EXPECT_EQ(tool_ini.screen_pic_name, nullptr);
    EXPECT_EQ(tool_ini.verbosity, 3);
}

// The open fails before any temporary file is created, so there is nothing to clean up. The same
// code is returned and left in parse_error.
TEST_F(table_parse, missing_file_makes_no_temporary_files)
{
    EXPECT_EQ(parse_file("none.ini", tool_ini_keys), FILE_OPEN_ERROR);
    EXPECT_EQ(parse_error, FILE_OPEN_ERROR);
    EXPECT_FALSE(exists("parse.tm1"));
}

// An empty file, a file holding only a definition and a definition without a name all end in the
// preprocessor error. On that path parse.tm1 stays on disk.
TEST_F(table_parse, preprocessor_failure_keeps_the_temporary_files)
{
    for (const char* content : {"", "!define A 1\n", "!define\n"}) {
        EXPECT_EQ(parse(content, tool_ini_keys), PARSE_PRE_PROCESS_ERROR) << content;
        EXPECT_EQ(parse_error, PARSE_PRE_PROCESS_ERROR);
        EXPECT_TRUE(exists("parse.tm1"));
    }
}

// The first run leaves both files behind, so the second run also shows that leftovers of the same
// names are gone once deletion is switched on.
TEST_F(table_parse, temporary_files_go_only_with_delete_temp_1)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    parse_delete_temp = 0;
    ASSERT_EQ(parse("NUM 1\n", table.data()), 0);
    EXPECT_TRUE(exists("parse.tm1"));
    EXPECT_TRUE(exists("parse.tmp"));
    parse_delete_temp = 1;
    ASSERT_EQ(parse("NUM 1\n", table.data()), 0);
    EXPECT_FALSE(exists("parse.tm1"));
    EXPECT_FALSE(exists("parse.tmp"));
}

TEST_F(table_parse, second_value_wins_and_keys_ignore_case)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    // The value for Byte is not range checked but cut to eight bits: 300 - 256 = 44.
    EXPECT_EQ(parse("NUM 1\nnUm 2\nbyte 300\n", table.data()), 0);
    EXPECT_EQ(t.num, 2);
    EXPECT_EQ(t.byte, 44);
}

// Case folding covers more than ASCII: byte 0x94 in the file matches 0x99 in the key, which are
// the small and capital o umlaut in DOS code page 437.
TEST_F(table_parse, lower_case_umlauts_match_and_found_keys_are_traced_at_level_3)
{
    std::int32_t size = 0;
    // A hex escape runs on as long as hex digits follow, so text after \x99 must not begin with
    // one; the S here ends it.
    const parse_key table[] = {{PARSE_TYPE_INTEGER_SIGNED, "GR\x99SSE", &size, 0, 0}, {}};
    parse_warn_level = 3;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse("gr\x94sse 5\n", table), 0);
    // The trace prints the name as the table spells it, not as the file does. Six letters and the
    // space have been consumed, hence column 8.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warning(0, 8, "GR\x99SSE"));
    EXPECT_EQ(size, 5);
}

// A null target makes the value reader return PARSE_NO_TYPE_FOUND, yet a parse of a whole file
// that meets such a record still succeeds.
TEST_F(table_parse, record_without_target_reads_nothing)
{
    const parse_key table[] = {{PARSE_TYPE_INTEGER_SIGNED, "A", nullptr, 0, 0}, {}};
    EXPECT_EQ(read_value(PARSE_TYPE_STRING, nullptr, stream_of("x\n")), PARSE_NO_TYPE_FOUND);
    EXPECT_EQ(parse("A 1\n", table), 0);
}

// A key must match over its full length: NU is too short and NUMS too long. A quoted "NUM" is not
// taken as a key either.
TEST_F(table_parse, prefix_of_a_key_does_not_match)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    EXPECT_EQ(parse("NU 1\nNUMS 2\n\"NUM\" 3\n", table.data()), 0);
    EXPECT_EQ(t.num, -5);
}

// A key word counts only when a separator follows it. TEXT ends directly at the end of the data,
// so it is dropped without a message and its target keeps the old content.
TEST_F(table_parse, last_key_without_line_end_is_not_processed)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse("NUM 7\nTEXT", table.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(t.num, 7);
    EXPECT_STREQ(t.text, "none");
}

// The separator after NUM is there, so the key is found and its value is looked for. The missing
// number is printed, but the target keeps its value and the parse returns 0.
TEST_F(table_parse, missing_number_at_the_end_reports_and_still_succeeds)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse("NUM ", table.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(0, 6, "Parse Error: Expecting INTEGER (SIGNED), got: ERROR"));
    EXPECT_EQ(t.num, -5);
}

// The line end after VERBOSITY is just the separator of the key, so the number is sought on the
// next line and takes the start of DEFAULT_FONT_NAME with it. What is left of that name matches no
// key, so it and x become the two garbage warnings and the font name stays null.
TEST_F(table_parse, number_key_without_value_takes_number_letters_of_the_next_line)
{
    parse_alloc_strings = 1;
    parse_warn_level = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse("VERBOSITY\nDEFAULT_FONT_NAME x\n", tool_ini_keys), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(1, 19, "Garbage found (ignored it)!") + warning(2, 1, "Garbage found (ignored it)!"));
    EXPECT_EQ(tool_ini.verbosity, 1000000);
    EXPECT_EQ(tool_ini.default_font_name, nullptr);
}

TEST_F(table_parse, copy_mode_string_key_is_cut_to_its_capacity)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    parse_alloc_strings = 0;
    EXPECT_EQ(parse("TEXT \"a much longer text\"\nNUM 3\n", table.data()), 0);
    // With a capacity of 8, seven characters and the terminator are stored. The rest of the quoted
    // text is still consumed, otherwise NUM on the next line would not be read properly.
    EXPECT_STREQ(t.text, "a much ");
    EXPECT_EQ(t.num, 3);
}

// One input for the LINE key, with the numbers expected in the allocated block.
struct integer_line_case {
    const char* name;
    std::string content;
    std::vector<std::int32_t> values;
    std::int32_t num_after;  // NUM's value afterwards shows where reading went on
};

class integer_line_table : public table_parse, public ::testing::WithParamInterface<integer_line_case> {};

TEST_P(integer_line_table, reads_the_numbers_of_one_line)
{
    scalar_targets t;
    const auto table = scalar_table(t);
    EXPECT_EQ(parse(GetParam().content, table.data()), 0);
    ASSERT_NE(t.line, nullptr);
    // Only the first count entries of the block are compared.
    EXPECT_EQ(std::vector<std::int32_t>(t.line->values, t.line->values + t.line->count), GetParam().values);
    EXPECT_EQ(t.num, GetParam().num_after);
}

// Builds a line with 105 numbers, five more than a block takes, followed by another key on the
// same line. The NUM 8 on its own line shows that parsing recovers after the overlong line.
std::string hundred_and_five()
{
    std::string line = "LINE";
    for (int i = 1; i <= 105; ++i)
        line += " " + std::to_string(i);
    return line + " NUM 9\nNUM 8\n";
}

std::vector<std::int32_t> one_to(int n)
{
    std::vector<std::int32_t> values;
    for (int i = 1; i <= n; ++i)
        values.push_back(i);
    return values;
}

// Comma, semicolon and blanks all separate numbers, and 0x10 is read as 16. The character right
// after LINE is consumed with the key: if it is the line end, the numbers come from the next line,
// but if it is a space, the line end that follows closes an empty list. A comment or the end of
// the data closes the list as well. The case names become part of the test names, so they must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    lines, integer_line_table,
    ::testing::Values(
        integer_line_case{"separators", "LINE 1, -2;0x10\nNUM 1\n", {1, -2, 16}, 1},
        integer_line_case{"from_the_next_line", "LINE\n4 5\nNUM 1\n", {4, 5}, 1},
        integer_line_case{"space_before_the_line_end", "LINE \n4 5\nNUM 1\n", {}, 1},
        integer_line_case{"ended_by_a_comment", "LINE 3 # 4 5\nNUM 1\n", {3}, 1},
        integer_line_case{"at_the_end_of_the_data", "NUM 1\nLINE 6 7", {6, 7}, 1},
        integer_line_case{"at_most_100_values", hundred_and_five(), one_to(100), 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(table_parse, list_key_appends_one_element_per_occurrence)
{
    // The list starts empty with both ends null; the first member gives the type of each element.
    // The second is a field table, needed only for STRUKT elements.
    parse_list list{PARSE_TYPE_WORD_SIGNED, nullptr, nullptr, nullptr};
    const parse_key table[] = {{PARSE_TYPE_LIST, "ITEM", &list, 0, 0}, {}};
    EXPECT_EQ(parse("ITEM 5\nITEM -6\nITEM 7\n", table), 0);
    std::vector<std::int16_t> values;
    const tool_list_node* previous = nullptr;
    std::int32_t index = 0;
    // Walks forward while checking the backward links and the index, which counts from 0 in file
    // order.
    for (const tool_list_node* node = list.first; node != nullptr; node = node->next) {
        EXPECT_EQ(node->index, index++);
        EXPECT_EQ(node->previous, previous);
        values.push_back(*static_cast<const std::int16_t*>(node->item));
        previous = node;
    }
    // After the loop previous is the final node, or null for an empty list, so this checks the
    // tail pointer in both cases.
    EXPECT_EQ(list.last, previous);
    EXPECT_EQ(values, (std::vector<std::int16_t>{5, -6, 7}));
    tool_list_free(list.first, list.last, true);
}

// Elements are allocated even with parse_alloc_strings at 0, since a list has no buffers to copy
// into. The switch must read 0 again after the parse.
TEST_F(table_parse, list_of_strings_always_holds_heap_texts)
{
    parse_list list{PARSE_TYPE_STRING, nullptr, nullptr, nullptr};
    const parse_key table[] = {{PARSE_TYPE_LIST, "NAME", &list, 0, 0}, {}};
    parse_alloc_strings = 0;
    EXPECT_EQ(parse("NAME one\nNAME \"two words\"\n", table), 0);
    EXPECT_EQ(parse_alloc_strings, 0);
    ASSERT_NE(list.last, nullptr);
    char* first = nullptr;
    char* second = nullptr;
    // The item holds a char pointer, not the characters, so the pointer is copied out first.
    std::memcpy(&first, list.first->item, sizeof first);
    std::memcpy(&second, list.last->item, sizeof second);
    EXPECT_STREQ(first, "one");
    EXPECT_STREQ(second, "two words");
    // The texts are separate heap blocks of their own and are released apart from the nodes.
    std::free(first);
    std::free(second);
    tool_list_free(list.first, list.last, true);
}

TEST_F(table_parse, list_of_strukt_packs_the_fields_without_gaps)
{
    // One element: int32, two text pointers, int16 = 4 + 2 * sizeof(char*) + 2 bytes.
    const parse_field fields[] = {{PARSE_TYPE_INTEGER_SIGNED, 1, nullptr, 0},
                                  {PARSE_TYPE_STRING, 2, nullptr, 0},
                                  {PARSE_TYPE_WORD_UNSIGNED, 1, nullptr, 0},
                                  {}};
    // The field addresses are null because the values go into a block allocated for each element;
    // the table only supplies types and counts.
    parse_list list{PARSE_TYPE_STRUKT, fields, nullptr, nullptr};
    const parse_key table[] = {{PARSE_TYPE_LIST, "HELP_KEY", &list, 0, 0}, {}};
    EXPECT_EQ(parse("HELP_KEY 1 \"F1 key\" intro 7\nhelp_key 2\nx y\n8\n", table), 0);

    std::vector<std::string> seen;
    for (const tool_list_node* node = list.first; node != nullptr; node = node->next) {
        const auto* block = static_cast<const char*>(node->item);
        std::int32_t number = 0;
        char* texts[2] = {};
        std::uint16_t word = 0;
        // Packed fields may be misaligned, so they are copied out instead of read through typed
        // pointers. With 8-byte pointers the texts start at offset 4 and the word at 4 + 16 = 20,
        // for a block of 22 bytes.
        std::memcpy(&number, block, 4);
        std::memcpy(texts, block + 4, sizeof texts);
        std::memcpy(&word, block + 4 + sizeof texts, 2);
        seen.push_back(std::to_string(number) + "|" + texts[0] + "|" + texts[1] + "|" + std::to_string(word));
        std::free(texts[0]);
        std::free(texts[1]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1|F1 key|intro|7", "2|x|y|8"}));
    tool_list_free(list.first, list.last, true);
}

// Line ends are ordinary separators inside a STRUKT, and a field with count 2 fills two
// consecutive array elements. Reading AFTER correctly shows that exactly four values were taken.
TEST_F(table_parse, strukt_reads_its_fields_over_several_lines)
{
    std::int32_t position[2] = {};
    char* names[2] = {};
    const parse_field fields[] = {{PARSE_TYPE_INTEGER_SIGNED, 2, position, 0},
                                  {PARSE_TYPE_STRING, 2, names, 0},
                                  {}};
    std::int32_t after = 0;
    // For a STRUKT the target address is the field table itself, and the real targets are the
    // addresses in that table. The cast is needed because the record takes a non-const pointer.
    const parse_key table[] = {{PARSE_TYPE_STRUKT, "POS", const_cast<parse_field*>(fields), 0, 0},
                               {PARSE_TYPE_INTEGER_SIGNED, "AFTER", &after, 0, 0},
                               {}};
    parse_alloc_strings = 1;
    EXPECT_EQ(parse("POS 10\n20 \"first name\"\n  second\nAFTER 3\n", table), 0);
    EXPECT_EQ(position[0], 10);
    EXPECT_EQ(position[1], 20);
    ASSERT_NE(names[1], nullptr);
    EXPECT_STREQ(names[0], "first name");
    EXPECT_STREQ(names[1], "second");
    EXPECT_EQ(after, 3);
    std::free(names[0]);
    std::free(names[1]);
}

TEST_F(table_parse, strukt_copy_mode_strings_fill_buffers_of_their_capacity)
{
    char names[2][6] = {};
    // The capacity is also the step from one string to the next, so it must equal the row size of
    // the array. Each row of 6 holds five characters and the terminator: abcdefghij becomes abcde,
    // and the cut-off part does not spill into the second string.
    const parse_field fields[] = {{PARSE_TYPE_STRING, 2, names, sizeof names[0]}, {}};
    const parse_key table[] = {{PARSE_TYPE_STRUKT, "NAMES", const_cast<parse_field*>(fields), 0, 0}, {}};
    parse_alloc_strings = 0;
    EXPECT_EQ(parse("NAMES abcdefghij xy\n", table), 0);
    EXPECT_STREQ(names[0], "abcde");
    EXPECT_STREQ(names[1], "xy");
}

// Values read before the data ran out are kept, the remaining element stays at 7, and the result
// is still 0. Only the warning tells that the STRUKT is incomplete.
TEST_F(table_parse, strukt_running_out_of_values_warns_at_level_2)
{
    std::int32_t values[3] = {7, 7, 7};
    const parse_field fields[] = {{PARSE_TYPE_INTEGER_SIGNED, 3, values, 0}, {}};
    const parse_key table[] = {{PARSE_TYPE_STRUKT, "V", const_cast<parse_field*>(fields), 0, 0}, {}};
    parse_warn_level = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse("V 1 2", table), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(0, 7, "Parse Warning! Expecting STRUKTFIELD, got: ERROR, might just be end of file."));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 7);
}

// One table shape the reader must turn down, with the exact output and return code expected.
struct refused_case {
    const char* name;
    // Selects the shape under test. STRUKT reads the fields directly, LIST reads a list with
    // STRUKT elements, and INTEGER_LINE is only a marker for a list whose elements are lists; it
    // is never passed to the reader as such.
    std::int32_t type;
    std::int32_t field_type;
    std::int32_t count;
    // Empty where the refusal is silent.
    std::string warnings;
    int result;
};

class refused_table : public table_parse, public ::testing::WithParamInterface<refused_case> {};

TEST_P(refused_table, table_the_parser_cannot_fill_safely_reads_nothing)
{
    const refused_case& c = GetParam();
    integer_line* lines[2] = {};
    parse_list inner{PARSE_TYPE_INTEGER_SIGNED, nullptr, nullptr, nullptr};
    // A LIST field needs a list descriptor behind its address; the other field types get the two
    // null pointers, which must still be null afterwards.
    void* address = c.field_type == PARSE_TYPE_LIST ? static_cast<void*>(&inner) : static_cast<void*>(lines);
    const parse_field fields[] = {{c.field_type, c.count, address, 0}, {}};
    parse_list list{c.type == PARSE_TYPE_LIST ? PARSE_TYPE_STRUKT : PARSE_TYPE_LIST, fields, nullptr, nullptr};
    void* target = c.type == PARSE_TYPE_LIST || c.type == PARSE_TYPE_INTEGER_LINE ? static_cast<void*>(&list)
                                                                                  : const_cast<parse_field*>(fields);
    parse_stream* stream = stream_of("1 2\n3 4\n");
    testing::internal::CaptureStdout();
    // Translates the INTEGER_LINE marker back into the LIST type that is really being read.
    EXPECT_EQ(read_value(c.type == PARSE_TYPE_INTEGER_LINE ? PARSE_TYPE_LIST : c.type, target, stream), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warnings);
    // The refusal comes before any input is consumed, so the caller could still read the same data
    // in another way.
    EXPECT_EQ(stream->position, 0u);
    EXPECT_EQ(lines[0], nullptr);
    EXPECT_EQ(lines[1], nullptr);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(inner.first, nullptr);
}

// An INTEGER_LINE or STRUKT field with a count of 2 is refused, and an INTEGER_LINE inside a
// list's STRUKT even with a count of 1. A LIST field in a STRUKT is merely skipped, so the result
// is 0, with one warning for each of its two repetitions.
INSTANTIATE_TEST_SUITE_P(
    tables, refused_table,
    ::testing::Values(
        refused_case{"integer_line_twice_in_strukt", PARSE_TYPE_STRUKT, PARSE_TYPE_INTEGER_LINE, 2, "", PARSE_NO_TYPE_FOUND},
        refused_case{"strukt_twice_in_strukt", PARSE_TYPE_STRUKT, PARSE_TYPE_STRUKT, 2, "", PARSE_NO_TYPE_FOUND},
        refused_case{"integer_line_in_list_strukt", PARSE_TYPE_LIST, PARSE_TYPE_INTEGER_LINE, 1, "", PARSE_NO_TYPE_FOUND},
        refused_case{"list_in_strukt", PARSE_TYPE_STRUKT, PARSE_TYPE_LIST, 2,
                     warning(0, 1, "LIST not allowed (yet) in STRUKT. (ignoring LIST)") +
                         warning(0, 1, "LIST not allowed (yet) in STRUKT. (ignoring LIST)"),
                     0},
        // A LIST whose elements are LISTs (the descriptor's element type is LIST).
        refused_case{"list_of_list", PARSE_TYPE_INTEGER_LINE, PARSE_TYPE_INTEGER_SIGNED, 1,
                     warning(0, 1, "LIST not allowed (yet) in LIST. (ignoring...)"), PARSE_PARSE_ERROR}),
    [](const auto& info) { return std::string(info.param.name); });

// The nested field is skipped without consuming input or taking room in the element block. The 5
// therefore goes to the following integer field, which starts at offset 0.
TEST_F(table_parse, strukt_inside_list_strukt_is_skipped_with_a_warning)
{
    std::int32_t unused = 0;
    const parse_field nested[] = {{PARSE_TYPE_INTEGER_SIGNED, 1, &unused, 0}, {}};
    const parse_field fields[] = {{PARSE_TYPE_STRUKT, 1, const_cast<parse_field*>(nested), 0},
                                  {PARSE_TYPE_INTEGER_SIGNED, 1, nullptr, 0},
                                  {}};
    parse_list list{PARSE_TYPE_STRUKT, fields, nullptr, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_value(PARSE_TYPE_LIST, &list, stream_of("5\n")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              warning(0, 1, "LIST or STRUKT not allowed (yet) in LIST-STRUKT. (ignoring...)"));
    ASSERT_NE(list.first, nullptr);
    std::int32_t value = 0;
    std::memcpy(&value, list.first->item, 4);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(unused, 0);
    tool_list_free(list.first, list.last, true);
}

// The only field points back to its own table. Following that address would recurse without end,
// so the table has to be refused.
TEST_F(table_parse, strukt_table_nesting_itself_is_refused)
{
    parse_field fields[2] = {{PARSE_TYPE_STRUKT, 1, nullptr, 0}, {}};
    fields[0].address = fields;
    EXPECT_EQ(read_value(PARSE_TYPE_STRUKT, fields, stream_of("1 2 3\n")), PARSE_NO_TYPE_FOUND);
}

// A field of type STRUKT with count 1 carries the address of another field table. Values are
// handed out in order: 9 goes to the outer byte, 10 and 11 to the nested array.
TEST_F(table_parse, nested_strukt_reads_into_its_own_table)
{
    std::int32_t inner[2] = {};
    std::uint8_t outer = 0;
    const parse_field nested[] = {{PARSE_TYPE_INTEGER_SIGNED, 2, inner, 0}, {}};
    const parse_field fields[] = {{PARSE_TYPE_CHAR_UNSIGNED, 1, &outer, 0},
                                  {PARSE_TYPE_STRUKT, 1, const_cast<parse_field*>(nested), 0},
                                  {}};
    EXPECT_EQ(read_value(PARSE_TYPE_STRUKT, const_cast<parse_field*>(fields), stream_of("9 10 11\n")), 0);
    EXPECT_EQ(outer, 9);
    EXPECT_EQ(inner[0], 10);
    EXPECT_EQ(inner[1], 11);
}

// A type that cannot be read does not stop the parse: A keeps its 0 and the next key is handled
// normally.
TEST_F(table_parse, key_of_a_type_without_reader_costs_only_that_key)
{
    std::int32_t a = 0;
    std::int32_t b = 0;
    const parse_key table[] = {{9, "A", &a, 0, 0}, {PARSE_TYPE_INTEGER_SIGNED, "B", &b, 0, 0}, {}};
    EXPECT_EQ(parse("A 1\nB 2\n", table), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

// Each parse_next call handles one statement, stores its value through the table and returns the
// id of the record. A statement ends with its value, not with the line, so TEXT and RETURN come
// back separately.
TEST_F(table_parse, incremental_parse_hands_back_ids_in_statement_order)
{
    std::int32_t pos = 0;
    char* text = nullptr;
    // RETURN has no value and no target, so it is useful only for the id it yields.
    const parse_key table[] = {{PARSE_TYPE_INTEGER_SIGNED, "win_pos", &pos, 10, 0},
                               {PARSE_TYPE_STRING, "TEXT", &text, 11, 0},
                               {PARSE_TYPE_NONE, "RETURN", nullptr, 12, 0},
                               {}};
    write_file("win.ini", "WIN_POS 4\nJUNK\nTEXT \"hello\" RETURN\nwin_pos 5\n");
    parse_alloc_strings = 1;
    parse_stream* stream = nullptr;
    ASSERT_EQ(parse_open("win.ini", &stream, table), 0);
    ASSERT_NE(stream, nullptr);

    std::vector<std::string> names;
    std::vector<std::int32_t> ids;
    for (;;) {
        // Deliberately smaller than the key names, so that they are cut to four characters and a
        // terminator.
        char name[5];
        std::int32_t id = 0;
        const int result = parse_next(stream, name, sizeof name, &id);
        if (result == PARSE_FILE_END)
            break;
        // Any other error leaves the test here, which also keeps the loop from running on.
        ASSERT_EQ(result, 0);
        names.emplace_back(name);
        ids.push_back(id);
        // The string must be checked and released at this step; the parser allocated it and left
        // ownership with the caller.
        if (id == 11) {
            EXPECT_STREQ(text, "hello");
            std::free(text);
            text = nullptr;
        }
    }
    // JUNK matches no key and is reported as id 0 with an empty name, not as an error. The table's
    // lower-case win_pos comes back in capitals, cut to WIN_.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{10, 0, 11, 12, 10}));
    EXPECT_EQ(names, (std::vector<std::string>{"WIN_", "", "TEXT", "RETU", "WIN_"}));
    EXPECT_EQ(pos, 5);

    // Closing also clears the caller's pointer, so a second close is recognised as having no open
    // file. The temporary file goes at the same time.
    EXPECT_EQ(parse_close(&stream), 0);
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(exists("parse.tmp"));
    // Cleared by hand before each of the following calls, so that every one of them has to set the
    // code itself.
    parse_error = 0;
    EXPECT_EQ(parse_close(&stream), PARSE_NO_FILE_OPEN);
    EXPECT_EQ(parse_error, PARSE_NO_FILE_OPEN);
    parse_error = 0;
    EXPECT_EQ(parse_close(nullptr), PARSE_NO_FILE_OPEN);
    EXPECT_EQ(parse_error, PARSE_NO_FILE_OPEN);
    parse_error = 0;
    std::int32_t id = 0;
    EXPECT_EQ(parse_next(nullptr, nullptr, 0, &id), PARSE_NO_FILE_OPEN);
    EXPECT_EQ(parse_error, PARSE_NO_FILE_OPEN);
}

TEST_F(table_parse, incremental_parse_of_a_missing_file_stores_no_stream)
{
    // Starts with a non-null pointer that is never dereferenced, so the null found afterwards must
    // have been stored by the failed open.
    parse_stream* stream = reinterpret_cast<parse_stream*>(this);
    EXPECT_EQ(parse_open("none.ini", &stream, tool_ini_keys), FILE_OPEN_ERROR);
    EXPECT_EQ(stream, nullptr);
    write_file("empty.ini", "");
    EXPECT_EQ(parse_open("empty.ini", &stream, tool_ini_keys), PARSE_PRE_PROCESS_ERROR);
    EXPECT_EQ(stream, nullptr);
}

}  // namespace
