// Owner of the parser state and the warning output.
#include "tool/parse/parser_state.h"

#include "tool/core/diagnostics.h"

// The single record behind the header's references, shared by parse start, warnings and reset.
parser_state_record parser_state;

int parse_init()
{
    parse_line = 0;
    parse_column = 0;
    parse_error = 0;
    return 0;
}

void parse_warning(const char* text, int level)
{
    if (level > parse_warn_level)
        return;
    t_printf(0, "\nWARNING(zeile:%i,spalte:%i): \"%s\"", parse_line, parse_column + 1,
             text != nullptr ? text : "");
}

void parser_state_reset()
{
    // Assigns into the existing object, so references such as parse_line stay bound to it.
    parser_state = parser_state_record{};
}
