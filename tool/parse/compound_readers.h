// Readers of the compound value types: integer line, LIST and STRUKT.
#pragma once

#include "tool/parse/parse_types.h"

struct parse_stream;

// Reads up to 100 numbers of one line into a new integer_line block (std::malloc, freed by the
// target's owner) and stores its pointer into target (an integer_line*). Returns 0, or
// GENERIC_MEMORY_NOT_AVAILABLE with the target unchanged.
int read_integer_line(void* target, parse_stream* stream);

// Appends one element to the list; STRING values in it are always heap texts. Returns 0 or the
// reading error (the element is appended all the same), GENERIC_MEMORY_NOT_AVAILABLE,
// PARSE_PARSE_ERROR for a LIST of LIST, or PARSE_NO_TYPE_FOUND for an element type without a
// reader or a field table the element cannot hold (an integer line field, whose pointer has no
// room in a packed element, refuses the whole key before anything is read).
int read_list(parse_list* list, parse_stream* stream);

// Reads the fields of the table in order, each count values. Returns 0: a faulty value only
// gives a warning. Refuses a table that cannot be addressed safely with PARSE_NO_TYPE_FOUND
// before reading anything: an integer line or STRUKT field with a count above 1 (its values
// would all need the one pointer or table the address names), a field without an address,
// or STRUKT fields nested deeper than 8 levels.
int read_strukt(const parse_field* fields, parse_stream* stream);
