// Integer line, LIST and STRUKT readers.
#include "tool/parse/compound_readers.h"

#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/parse/lexer.h"
#include "tool/parse/number_conversion.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/table_parse.h"
#include "tool/parse/tool_list.h"

namespace {

// read_strukt starts counting at 1, so a chain of eight tables passes and a ninth is refused. The
// limit also ends the check of a table that names itself.
constexpr int max_strukt_depth = 8;

// Bytes one value takes in a list cell or packed block; texts are held there as pointers. Types
// without a case, the integer line among them, give 0.
std::size_t size_of(std::int32_t type)
{
    switch (type) {
    case PARSE_TYPE_CHAR_UNSIGNED:
    case PARSE_TYPE_CHAR_SIGNED:
        return 1;
    case PARSE_TYPE_WORD_UNSIGNED:
    case PARSE_TYPE_WORD_SIGNED:
        return 2;
    case PARSE_TYPE_INTEGER_UNSIGNED:
    case PARSE_TYPE_INTEGER_SIGNED:
    case PARSE_TYPE_LONG_UNSIGNED:
    case PARSE_TYPE_LONG_SIGNED:
        return 4;
    case PARSE_TYPE_STRING:
    case PARSE_TYPE_LIST:
    case PARSE_TYPE_STRUKT:
        return sizeof(void*);
    default:
        return 0;
    }
}

// Walks the table and its nested tables before a single byte is read, so a refusal leaves the
// stream and all targets as they were.
bool strukt_table_safe(const parse_field* fields, int depth)
{
    if (fields == nullptr || depth > max_strukt_depth)
        return false;
    for (const parse_field* field = fields; field->type != PARSE_TYPE_END; ++field) {
        // A count of 0 or less never enters the reading loop and a LIST field only gives a warning
        // there, so their addresses need no check.
        if (field->count <= 0 || field->type == PARSE_TYPE_NONE || field->type == PARSE_TYPE_LIST)
            continue;
        if (field->address == nullptr)
            return false;
        // An integer line has size 0 here, so a second value would overwrite the pointer of the
        // first; a second STRUKT would fill the same targets again.
        if ((field->type == PARSE_TYPE_INTEGER_LINE || field->type == PARSE_TYPE_STRUKT) &&
            field->count > 1)
            return false;
        if (field->type == PARSE_TYPE_STRUKT &&
            !strukt_table_safe(static_cast<const parse_field*>(field->address), depth + 1))
            return false;
    }
    return true;
}

// Both loops stop at the first error, and the fields after it keep their former contents. A nested
// table deals with its own error and returns 0, so the outer table goes on with its next field.
int read_strukt_fields(const parse_field* fields, parse_stream* stream)
{
    parse_error = 0;
    for (const parse_field* field = fields; field->type != PARSE_TYPE_END && parse_error == 0; ++field) {
        // Copy-mode STRING values are buffers of capacity bytes each; all other values step by
        // their element size.
        const bool string_buffers = field->type == PARSE_TYPE_STRING && parse_alloc_strings != 1 &&
                                    field->capacity > 0;
        // With count 3 and capacity 20 the texts land at address + 0, + 20 and + 40. When strings
        // are allocated, the target is an array of pointers and the step is the size of one
        // pointer.
        const std::size_t stride = string_buffers ? field->capacity : size_of(field->type);
        for (std::int32_t i = 0; i < field->count && parse_error == 0; ++i) {
            if (field->type == PARSE_TYPE_LIST) {
                parse_warning("LIST not allowed (yet) in STRUKT. (ignoring LIST)", 0);
                continue;
            }
            if (field->type == PARSE_TYPE_STRUKT) {
                parse_error = read_strukt_fields(static_cast<const parse_field*>(field->address), stream);
                continue;
            }
            void* target = static_cast<char*>(field->address) + static_cast<std::size_t>(i) * stride;
            parse_error = read_value(field->type, target, stream, field->capacity);
        }
    }
    if (parse_error != 0)
        parse_warning("Parse Warning! Expecting STRUKTFIELD, got: ERROR, might just be end of file.", 2);
    // Cleared after the warning, so a faulty value does not reach the caller as an error.
    parse_error = 0;
    return 0;
}

// Goes over the table twice, first to add up the block size, then to fill the block. Both passes
// must leave out the same field types, or the offsets would run past the end. Two words and one
// integer give 2 * 2 + 4 = 8 bytes, with the values at 0, 2 and 4.
int read_list_strukt(parse_list* list, parse_stream* stream)
{
    const parse_field* fields = list->field_table;
    if (fields == nullptr)
        return PARSE_NO_TYPE_FOUND;
    std::size_t block_size = 0;
    for (const parse_field* field = fields; field->type != PARSE_TYPE_END; ++field) {
        // Its size counts as 0, so the stored pointer would run over the next value or the end of
        // the block.
        if (field->type == PARSE_TYPE_INTEGER_LINE && field->count > 0)
            return PARSE_NO_TYPE_FOUND;
        if (field->type == PARSE_TYPE_LIST || field->type == PARSE_TYPE_STRUKT) {
            parse_warning("LIST or STRUKT not allowed (yet) in LIST-STRUKT. (ignoring...)", 0);
            continue;
        }
        if (field->count > 0)
            block_size += size_of(field->type) * static_cast<std::size_t>(field->count);
    }
    // Zeroed, so values a failed read left out are 0 and empty text pointers.
    auto* block = static_cast<char*>(std::calloc(block_size > 0 ? block_size : 1, 1));
    // At least 1 byte is requested, because calloc may answer a request for 0 bytes with null,
    // which would look like a lack of memory here.
    if (block == nullptr)
        return GENERIC_MEMORY_NOT_AVAILABLE;
    parse_error = 0;
    std::size_t offset = 0;
    for (const parse_field* field = fields; field->type != PARSE_TYPE_END && parse_error == 0; ++field) {
        if (field->type == PARSE_TYPE_LIST || field->type == PARSE_TYPE_STRUKT)
            continue;
        const std::size_t size = size_of(field->type);
        for (std::int32_t i = 0; i < field->count && parse_error == 0; ++i) {
            // Values are packed without gaps; the readers store byte-wise, so no alignment is needed.
            parse_error = read_value(field->type, block + offset, stream);
            offset += size;
        }
    }
    // Holds the reading error until the block is in the list; a failed append takes precedence
    // over it.
    const int read_result = parse_error;
    if (tool_list_append(list->first, list->last, block) != 0) {
        std::free(block);
        return GENERIC_MEMORY_NOT_AVAILABLE;
    }
    return read_result;
}

}  // namespace

// parse_error is written only for a type without a size and otherwise keeps its old value, so test
// the returned size for 0 instead.
std::size_t parse_element_size(std::int32_t type)
{
    const std::size_t size = size_of(type);
    if (size == 0)
        parse_error = PARSE_NO_TYPE_FOUND;
    return size;
}

int read_integer_line(void* target, parse_stream* stream)
{
    auto* block = static_cast<integer_line*>(std::malloc(sizeof(integer_line)));
    if (block == nullptr) {
        parse_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return GENERIC_MEMORY_NOT_AVAILABLE;
    }
    block->count = 0;
    token_text token;
    // Once the block is full, the rest of the line stays unread in the stream for the next reader.
    while (block->count < INTEGER_LINE_MAX_VALUES) {
        const line_number_result number = read_line_number_into(stream, token);
        if (number.outcome == line_number_outcome::none)
            break;
        block->values[block->count++] = convert_signed(token.text());
        // The line end is already consumed with this number, so another read would take numbers
        // from the next line. "1 2 3" before a line feed gives more, more, last; with a space
        // after the 3 it gives more three times, then none.
        if (number.outcome == line_number_outcome::last)
            break;
    }
    // Copied byte by byte because the target may be unaligned. A line without numbers still stores
    // a block, with count 0.
    std::memcpy(target, &block, sizeof block);
    parse_error = 0;
    return 0;
}

int read_list(parse_list* list, parse_stream* stream)
{
    if (list == nullptr) {
        parse_error = PARSE_NO_TYPE_FOUND;
        return PARSE_NO_TYPE_FOUND;
    }
    // A list cell has room for a text pointer but not for the text, so strings must be allocated
    // while the element is read. The cases leave by break, never by return, so that the caller's
    // setting is put back below.
    const std::int32_t saved_alloc_strings = parse_alloc_strings;
    parse_alloc_strings = 1;
    parse_error = 0;
    switch (list->element_type) {
    case PARSE_TYPE_CHAR_UNSIGNED:
    case PARSE_TYPE_CHAR_SIGNED:
    case PARSE_TYPE_INTEGER_UNSIGNED:
    case PARSE_TYPE_INTEGER_SIGNED:
    case PARSE_TYPE_LONG_UNSIGNED:
    case PARSE_TYPE_LONG_SIGNED:
    case PARSE_TYPE_STRING:
    case PARSE_TYPE_WORD_UNSIGNED:
    case PARSE_TYPE_WORD_SIGNED: {
        // Zeroed, so a failed read leaves 0 or an empty text pointer in the cell.
        void* cell = std::calloc(1, size_of(list->element_type));
        if (cell == nullptr) {
            parse_error = GENERIC_MEMORY_NOT_AVAILABLE;
            break;
        }
        parse_error = read_value(list->element_type, cell, stream);
        // After a successful append the cell belongs to the list; otherwise it is still owned here
        // and must be freed.
        if (tool_list_append(list->first, list->last, cell) != 0) {
            std::free(cell);
            parse_error = GENERIC_MEMORY_NOT_AVAILABLE;
        }
        break;
    }
    case PARSE_TYPE_STRUKT:
        parse_error = read_list_strukt(list, stream);
        break;
    case PARSE_TYPE_LIST:
        parse_warning("LIST not allowed (yet) in LIST. (ignoring...)", 0);
        parse_error = PARSE_PARSE_ERROR;
        break;
    default:
        parse_error = PARSE_NO_TYPE_FOUND;
        break;
    }
    parse_alloc_strings = saved_alloc_strings;
    return parse_error;
}

// The check covers the nested tables too, which is why read_strukt_fields calls itself for them
// and not this function.
int read_strukt(const parse_field* fields, parse_stream* stream)
{
    if (!strukt_table_safe(fields, 1)) {
        parse_error = PARSE_NO_TYPE_FOUND;
        return PARSE_NO_TYPE_FOUND;
    }
    return read_strukt_fields(fields, stream);
}
