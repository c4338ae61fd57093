// Error codes of the tool library, grouped by hundreds per module; 0 is success.
#pragma once

#include <cstddef>
#include <iterator>

// Every error code with its name: X(identifier, code). The enum and the name table are both
// made from this one list, so no code can be added without its name.
#define TOOL_ERROR_CODES(X) \
    X(TOOL_INIT_ERROR, 9) \
    X(TOOL_NO_VESA_MODE_ACTIVE, 10) \
    X(FILE_OPEN_ERROR, 100) \
    X(FILE_NOT_CLOSED, 101) \
    X(FILE_REWIND_ERROR, 103) \
    X(FILE_FORWARD_ERROR, 104) \
    X(FILE_NO_HANDLE, 105) \
    X(FILE_READ_ERROR, 106) \
    X(FILE_DIRECTORY_ERROR, 107) \
    X(VESA_NOT_INITIALIZED, 200) \
    X(VESA_MODE_NOT_FOUND, 201) \
    X(VESA_NOTHING_DONE, 202) \
    X(VESA_DRIVER_ERROR, 203) \
    X(VESA_NO_MOUSEDRIVER_FOUND, 204) \
    X(VESA_NO_MOUSE_INSTALLED, 205) \
    X(VESA_MOUSE_POSITION_OUT_OF_SCREEN, 206) \
    X(VESA_NO_RECTANGLE, 207) \
    X(VESA_NO_VESA_MODE_FOUND, 208) \
    X(VESA_FAILED_SET_BANKED, 209) \
    X(VESA_UNKNOWN_VESA_ERROR, 210) \
    X(VESA_NO_DOS_MEMORY, 211) \
    X(VESA_NO_SVGALIB, 212) \
    X(VESA_PALETTE_RANGE_ERROR, 213) \
    X(GENERIC_MEMORY_NOT_AVAILABLE, 300) \
    X(GENERIC_NO_BACKGROUND, 301) \
    X(GENERIC_TEXT_TO_LONG, 304) \
    X(WINDOW_NOT_AVAILABLE, 400) \
    X(WINDOW_DOUBLE_ID, 401) \
    X(WINDOW_OPEN_ERROR, 402) \
    X(WINDOW_NO_AREA_MEMORY, 403) \
    X(WINDOW_NO_GRAPHICS_MODE_ACTIVE, 404) \
    X(BUTTON_NOT_PRESSED, 500) \
    X(BUTTON_DOUBLE_ID, 501) \
    X(BUTTON_NOT_AVAILABLE, 502) \
    X(BUTTON_NO_MEM_BILD, 503) \
    X(BUTTON_DEFAULT_BITMAPS_NOT_FOUND, 504) \
    X(BUTTON_LOAD_BITMAP_ERROR, 505) \
    X(NO_VALUE_FOR_CHECK_BUTTON, 506) \
    X(LIST_ELEMENT_NOT_FOUND, 600) \
    X(PARSE_PARSE_ERROR, 700) \
    X(PARSE_INTEGER_OVERFLOW, 701) \
    X(PARSE_FILE_END, 702) \
    X(PARSE_PARSE_FILE_NOT_FOUND, 703) \
    X(PARSE_NO_TYPE_FOUND, 704) \
    X(PARSE_NO_NUMBER, 705) \
    X(PARSE_NO_STRING, 706) \
    X(PARSE_NO_ASCII, 707) \
    X(PARSE_NO_FILE_OPEN, 708) \
    X(PARSE_PRE_PROCESS_ERROR, 709) \
    X(PARSE_DEFINE_ERROR, 710) \
    X(PCX_FILE_END, 800) \
    X(PCX_LINE_TO_LONG, 801) \
    X(HELP_WINDOW_NOT_OPEN, 900) \
    X(HELP_WINDOW_ALLREADY_OPEN, 901) \
    X(HELP_FILE_NOT_FOUND, 902) \
    X(HELP_WINDOW_NOT_OPENED, 903) \
    X(HELP_BUTTON_CREATION_FAILED, 904) \
    X(HELP_BUTTON_CANT_FIND_MYSELF, 905) \
    X(HELP_BUTTON_NO_USER_FUNCTION, 906) \
    X(KEY_NULL_POUNTER, 1000) \
    X(KEY_BAD_INDEX, 1001) \
    X(KEY_BREAK, 1002) \
    X(EDIT_WINDOW_WITH_DESTRUCTOR, 1100) \
    X(EDIT_WINDOW_NO_BUTTON_SPACE, 1101) \
    X(EDIT_BUTTON_CREATION_FAILED, 1102) \
    X(EDIT_NO_LOG_WINDOW, 1103) \
    X(LIST_OBJECT_NOT_FOUND, 1200) \
    X(PICTURE_FILE_BROKEN, 1300) \
    X(PICTURE_TOO_MANY_COLORS, 1301)

// Result codes that are deliberately no entry of the name table: their name is
// "NO ERROR TEXT AVAILABLE". 102 reports a PCX picture of a kind the reader does not handle.
#define TOOL_UNNAMED_RESULT_CODES(X) \
    X(PCX_UNSUPPORTED_KIND, 102)

enum tool_error_code : int {
    NO_ERROR = 0,
#define TOOL_ERROR_ENUMERATOR(identifier, code) identifier = code,
    TOOL_ERROR_CODES(TOOL_ERROR_ENUMERATOR)
    TOOL_UNNAMED_RESULT_CODES(TOOL_ERROR_ENUMERATOR)
#undef TOOL_ERROR_ENUMERATOR
};

namespace error_code_checks {

inline constexpr int all_codes[] = {
    NO_ERROR,
#define TOOL_ERROR_VALUE(identifier, code) identifier,
    TOOL_ERROR_CODES(TOOL_ERROR_VALUE)
    TOOL_UNNAMED_RESULT_CODES(TOOL_ERROR_VALUE)
#undef TOOL_ERROR_VALUE
};

constexpr bool codes_are_distinct()
{
    for (std::size_t i = 0; i < std::size(all_codes); ++i)
        for (std::size_t j = i + 1; j < std::size(all_codes); ++j)
            if (all_codes[i] == all_codes[j])
                return false;
    return true;
}

}  // namespace error_code_checks

// One code, one meaning: no two identifiers share a value.
static_assert(error_code_checks::codes_are_distinct(), "two error codes share a value");

struct error_name_entry {
    const char* name;
    int code;
};

// The name table, ended by the pair {"NO ERROR TEXT AVAILABLE", -1}.
extern const error_name_entry error_names[];

// Returns the identifier of code as text, or "NO ERROR TEXT AVAILABLE" for a code without an entry.
const char* error_name(int code);
