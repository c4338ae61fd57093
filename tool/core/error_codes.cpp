// The error-name table and its lookup.
#include "tool/core/error_codes.h"

const error_name_entry error_names[] = {
#define TOOL_ERROR_NAME(identifier, code) {#identifier, identifier},
    TOOL_ERROR_CODES(TOOL_ERROR_NAME)
#undef TOOL_ERROR_NAME
    {"NO ERROR TEXT AVAILABLE", -1},
};

const char* error_name(int code)
{
    // The closing -1 entry stops the search, so a code without a name, such as 102, ends there and
    // gets its text.
    const error_name_entry* entry = error_names;
    while (entry->code != -1 && entry->code != code)
        ++entry;
    return entry->name;
}
