// Value type codes, key tables, field tables and LIST descriptors of the key-file parser.
#pragma once

#include <cstddef>
#include <cstdint>

struct tool_list_node;

enum parse_type : std::int32_t {
    PARSE_TYPE_NONE = 1,
    PARSE_TYPE_CHAR_UNSIGNED = 3,
    PARSE_TYPE_CHAR_SIGNED = 4,
    PARSE_TYPE_INTEGER_UNSIGNED = 5,
    PARSE_TYPE_INTEGER_SIGNED = 6,
    PARSE_TYPE_LONG_UNSIGNED = 7,
    PARSE_TYPE_LONG_SIGNED = 8,
    PARSE_TYPE_STRING = 12,
    PARSE_TYPE_WORD_UNSIGNED = 13,
    PARSE_TYPE_WORD_SIGNED = 14,
    PARSE_TYPE_INTEGER_LINE = 0x7FFC,
    PARSE_TYPE_LIST = 0x7FFD,
    PARSE_TYPE_STRUKT = 0x7FFE,
    PARSE_TYPE_END = 0x7FFF,
};

// One key of a key table. A table ends with a record of type PARSE_TYPE_END.
//
// capacity: room in bytes of a STRING target used while parse_alloc_strings is 0 (the text,
// cut to fit, and its NUL are copied there). 0 means the target is a text pointer only; such a
// key then stores nothing in copy mode. Other types ignore it.
struct parse_key {
    std::int32_t type = PARSE_TYPE_END;
    const char* name = nullptr;  // compared with the key upper-cased; the table is not written
    void* target = nullptr;
    std::int32_t id = 0;
    std::size_t capacity = 0;
};

// One field of a field table (target of a STRUKT key and layout of LIST-STRUKT elements),
// ended by a record of type PARSE_TYPE_END.
struct parse_field {
    std::int32_t type = PARSE_TYPE_END;
    std::int32_t count = 0;      // values of this field, read one after another
    void* address = nullptr;     // value 0; value i at address + i * element size. For a STRUKT
                                 // field the nested field table, for a LIST field the descriptor.
    std::size_t capacity = 0;    // copy-mode STRING room of each value, as in parse_key
};

// Target of a LIST key: each occurrence of the key appends one element.
struct parse_list {
    std::int32_t element_type = PARSE_TYPE_END;
    const parse_field* field_table = nullptr;  // layout of one element of type STRUKT
    tool_list_node* first = nullptr;
    tool_list_node* last = nullptr;
};

// The integer line block: count, then up to 100 values (the words after the last one undefined).
inline constexpr int INTEGER_LINE_MAX_VALUES = 100;
struct integer_line {
    std::int32_t count;
    std::int32_t values[INTEGER_LINE_MAX_VALUES];
};

// Bytes one value of type takes in arrays and packed LIST-STRUKT elements. The sizes are the
// real ones of what is stored: 1 for CHAR, 2 for WORD, 4 for INTEGER and LONG, and
// sizeof(void*) for a STRING (a text pointer) and for LIST and STRUKT. Any other type has size 0
// and sets parse_error to PARSE_NO_TYPE_FOUND.
std::size_t parse_element_size(std::int32_t type);
