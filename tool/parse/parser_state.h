// The key-file parser's shared state: status, line and column counters, settings, warnings.
#pragma once

#include <cstdint>

struct parse_key;

struct parser_state_record {
    std::int32_t parse_error = 0;          // code of the last parser operation (0 on success)
    std::int32_t parse_line = 0;           // line counter, printed as "zeile"
    std::int32_t parse_column = 0;         // column counter, printed plus one as "spalte"
    std::int32_t parse_warn_level = 0;     // highest warning level that is printed
    std::int32_t parse_alloc_strings = 0;  // 1: STRING values become new heap copies; 0: copied into buffers
    std::int32_t parse_delete_temp = 1;    // 1: the temporary files are deleted when a parse ends
    const parse_key* incremental_table = nullptr;  // key table between parse_open and parse_close
    bool incremental_lock_held = false;  // the temporary file lock, held from parse_open to parse_close
};

extern parser_state_record parser_state;

// The parser's variables under their own names.
inline std::int32_t& parse_error = parser_state.parse_error;
inline std::int32_t& parse_line = parser_state.parse_line;
inline std::int32_t& parse_column = parser_state.parse_column;
inline std::int32_t& parse_warn_level = parser_state.parse_warn_level;
inline std::int32_t& parse_alloc_strings = parser_state.parse_alloc_strings;
inline std::int32_t& parse_delete_temp = parser_state.parse_delete_temp;

// Starts a parse: line, column and error back to 0. Returns 0.
int parse_init();

// Prints "\nWARNING(zeile:%i,spalte:%i): \"%s\"" through t_printf at level 0 when
// level <= parse_warn_level; otherwise prints nothing.
void parse_warning(const char* text, int level);

// Puts the whole parser state, settings included, back to its initial values (tests).
void parser_state_reset();
