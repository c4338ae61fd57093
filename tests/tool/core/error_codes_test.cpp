/*
 * Checks the mapping from error codes to names, both through error_name and by walking the table
 * error_names directly. The table has no stored length here: a pair with the code -1 ends it, and
 * the name of that pair is also the text for an unknown code. A parameterised test looks up a few
 * samples and codes without a name. The last test holds a full list of codes and compares names
 * and the number of entries, so a code added to the table must be added to that list as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "tool/core/error_codes.h"

// One code with the text expected for it, used for the sampled lookups as well as for the full
// list.
struct name_case {
    int code;
    const char* name;
};

// Carries no state of its own; the body below runs once for each value handed in.
class error_name_test : public testing::TestWithParam<name_case> {};

TEST_P(error_name_test, gives_identifier_or_fallback)
{
    EXPECT_STREQ(error_name(GetParam().code), GetParam().name);
}

// The last three have no name of their own: 0 lies below the first code, 102 is a gap between 101
// and 103, and -1 is the code of the end pair itself.
INSTANTIATE_TEST_SUITE_P(table, error_name_test,
                         testing::Values(name_case{9, "TOOL_INIT_ERROR"},
                                         name_case{203, "VESA_DRIVER_ERROR"},
                                         name_case{300, "GENERIC_MEMORY_NOT_AVAILABLE"},
                                         name_case{801, "PCX_LINE_TO_LONG"},
                                         name_case{1200, "LIST_OBJECT_NOT_FOUND"},
                                         name_case{0, "NO ERROR TEXT AVAILABLE"},
                                         name_case{102, "NO ERROR TEXT AVAILABLE"},
                                         name_case{-1, "NO ERROR TEXT AVAILABLE"}));

TEST(error_names, table_ends_with_fallback_pair)
{
    // The walk has no other bound than the code -1, so the table must keep that pair as its last
    // one.
    const error_name_entry* entry = error_names;
    while (entry->code != -1)
        ++entry;
    EXPECT_STREQ(entry->name, "NO ERROR TEXT AVAILABLE");
}

TEST(error_names, every_code_has_its_identifier_as_name)
{
    // Codes are not contiguous: 102, 302 and 303, for example, are left out. Names are compared
    // character by character, so unusual spellings such as KEY_NULL_POUNTER have to match the
    // table exactly.
    const name_case all[] = {
        {9, "TOOL_INIT_ERROR"},
        {10, "TOOL_NO_VESA_MODE_ACTIVE"},
        {100, "FILE_OPEN_ERROR"},
        {101, "FILE_NOT_CLOSED"},
        {103, "FILE_REWIND_ERROR"},
        {104, "FILE_FORWARD_ERROR"},
        {105, "FILE_NO_HANDLE"},
        {106, "FILE_READ_ERROR"},
        {107, "FILE_DIRECTORY_ERROR"},
        {200, "VESA_NOT_INITIALIZED"},
        {201, "VESA_MODE_NOT_FOUND"},
        {202, "VESA_NOTHING_DONE"},
        {203, "VESA_DRIVER_ERROR"},
        {204, "VESA_NO_MOUSEDRIVER_FOUND"},
        {205, "VESA_NO_MOUSE_INSTALLED"},
        {206, "VESA_MOUSE_POSITION_OUT_OF_SCREEN"},
        {207, "VESA_NO_RECTANGLE"},
        {208, "VESA_NO_VESA_MODE_FOUND"},
        {209, "VESA_FAILED_SET_BANKED"},
        {210, "VESA_UNKNOWN_VESA_ERROR"},
        {211, "VESA_NO_DOS_MEMORY"},
        {212, "VESA_NO_SVGALIB"},
        {213, "VESA_PALETTE_RANGE_ERROR"},
        {300, "GENERIC_MEMORY_NOT_AVAILABLE"},
        {301, "GENERIC_NO_BACKGROUND"},
        {304, "GENERIC_TEXT_TO_LONG"},
        {400, "WINDOW_NOT_AVAILABLE"},
        {401, "WINDOW_DOUBLE_ID"},
        {402, "WINDOW_OPEN_ERROR"},
        {403, "WINDOW_NO_AREA_MEMORY"},
        {404, "WINDOW_NO_GRAPHICS_MODE_ACTIVE"},
        {500, "BUTTON_NOT_PRESSED"},
        {501, "BUTTON_DOUBLE_ID"},
        {502, "BUTTON_NOT_AVAILABLE"},
        {503, "BUTTON_NO_MEM_BILD"},
        {504, "BUTTON_DEFAULT_BITMAPS_NOT_FOUND"},
        {505, "BUTTON_LOAD_BITMAP_ERROR"},
        {506, "NO_VALUE_FOR_CHECK_BUTTON"},
        {600, "LIST_ELEMENT_NOT_FOUND"},
        {700, "PARSE_PARSE_ERROR"},
        {701, "PARSE_INTEGER_OVERFLOW"},
        {702, "PARSE_FILE_END"},
        {703, "PARSE_PARSE_FILE_NOT_FOUND"},
        {704, "PARSE_NO_TYPE_FOUND"},
        {705, "PARSE_NO_NUMBER"},
        {706, "PARSE_NO_STRING"},
        {707, "PARSE_NO_ASCII"},
        {708, "PARSE_NO_FILE_OPEN"},
        {709, "PARSE_PRE_PROCESS_ERROR"},
        {710, "PARSE_DEFINE_ERROR"},
        {800, "PCX_FILE_END"},
        {801, "PCX_LINE_TO_LONG"},
        {900, "HELP_WINDOW_NOT_OPEN"},
        {901, "HELP_WINDOW_ALLREADY_OPEN"},
        {902, "HELP_FILE_NOT_FOUND"},
        {903, "HELP_WINDOW_NOT_OPENED"},
        {904, "HELP_BUTTON_CREATION_FAILED"},
        {905, "HELP_BUTTON_CANT_FIND_MYSELF"},
        {906, "HELP_BUTTON_NO_USER_FUNCTION"},
        {1000, "KEY_NULL_POUNTER"},
        {1001, "KEY_BAD_INDEX"},
        {1002, "KEY_BREAK"},
        {1100, "EDIT_WINDOW_WITH_DESTRUCTOR"},
        {1101, "EDIT_WINDOW_NO_BUTTON_SPACE"},
        {1102, "EDIT_BUTTON_CREATION_FAILED"},
        {1103, "EDIT_NO_LOG_WINDOW"},
        {1200, "LIST_OBJECT_NOT_FOUND"},
        {1300, "PICTURE_FILE_BROKEN"},
        {1301, "PICTURE_TOO_MANY_COLORS"},
    };
    for (const name_case& c : all)
        EXPECT_STREQ(error_name(c.code), c.name) << c.code;
    // Counts the pairs in front of the end pair, which is not itself counted.
    std::size_t entries = 0;
    for (const error_name_entry* entry = error_names; entry->code != -1; ++entry)
        ++entries;
    // The codes in the list are distinct and the loop above found each under its own name, so each
    // has its own pair in the table. Equal counts then leave no room for a further one.
    EXPECT_EQ(entries, std::size(all)) << "no code beyond the known ones has a name";
}
