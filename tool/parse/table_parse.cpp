// Whole-file and incremental parse over a key table, and the reader dispatch by type code.
#include "tool/parse/table_parse.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "tool/core/error_codes.h"
#include "tool/file/file_exists.h"
#include "tool/parse/compound_readers.h"
#include "tool/parse/lexer.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/preprocessor.h"
#include "tool/parse/temp_file_lock.h"
#include "tool/parse/typed_readers.h"

namespace {

// Key names are compared upper-cased, whole (neither may be a prefix of the other). The table
// itself is not written, so its names may be constant texts.
bool name_matches(const char* name, const char* token)
{
    if (name == nullptr)
        return false;
    std::size_t i = 0;
    for (; name[i] != '\0' && token[i] != '\0'; ++i)
        if (uppercase_key_char(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(token[i]))
            return false;
    return name[i] == '\0' && token[i] == '\0';
}

std::string uppercase_name(const char* name)
{
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(uppercase_key_char(static_cast<unsigned char>(c)));
    return upper;
}

// Looks the upper-cased token up and reads the value of a match; returns the match or nullptr.
const parse_key* lookup_and_read(const parse_key* table, const char* token, parse_stream* stream)
{
    if (table != nullptr) {
        for (const parse_key* key = table; key->type != PARSE_TYPE_END; ++key) {
            if (!name_matches(key->name, token))
                continue;
            parse_warning(uppercase_name(key->name).c_str(), 3);
            // The value's result is not looked at: the reader has reported its own errors.
            read_value(key->type, key->target, stream, key->capacity);
            return key;
        }
    }
    parse_warning("Garbage found (ignored it)!", 2);
    return nullptr;
}

// Checks the file and preprocesses it; returns 0, FILE_OPEN_ERROR or PARSE_PRE_PROCESS_ERROR.
// On success the temporary file lock is held (the caller releases it once the parse is done
// with the temporary files); on failure it is not.
int open_and_preprocess(const char* file_name, parse_stream** stream)
{
    if (!file_exists(file_name)) {
        parse_error = FILE_OPEN_ERROR;
        return FILE_OPEN_ERROR;
    }
    (void)temp_file_lock_acquire();
    if (preprocess(file_name, stream) != 0) {
        // The temporary files stay as they are, and another parse may now have them.
        temp_file_lock_release();
        parse_error = PARSE_PRE_PROCESS_ERROR;
        return PARSE_PRE_PROCESS_ERROR;
    }
    return 0;
}

}  // namespace

int read_value(std::int32_t type, void* target, parse_stream* stream, std::size_t capacity)
{
    if (target == nullptr && type != PARSE_TYPE_NONE) {
        // A table record without a target has nowhere to put a value: treated like an unknown type.
        parse_error = PARSE_NO_TYPE_FOUND;
        return PARSE_NO_TYPE_FOUND;
    }
    switch (type) {
    case PARSE_TYPE_NONE: return 0;
    case PARSE_TYPE_CHAR_UNSIGNED: return read_char_unsigned(target, stream);
    case PARSE_TYPE_CHAR_SIGNED: return read_char_signed(target, stream);
    case PARSE_TYPE_INTEGER_UNSIGNED: return read_integer_unsigned(target, stream);
    case PARSE_TYPE_INTEGER_SIGNED: return read_integer_signed(target, stream);
    case PARSE_TYPE_LONG_UNSIGNED: return read_long_unsigned(target, stream);
    case PARSE_TYPE_LONG_SIGNED: return read_long_signed(target, stream);
    case PARSE_TYPE_STRING: return read_string_value(target, stream, capacity);
    case PARSE_TYPE_WORD_UNSIGNED: return read_word_unsigned(target, stream);
    case PARSE_TYPE_WORD_SIGNED: return read_word_signed(target, stream);
    case PARSE_TYPE_INTEGER_LINE: return read_integer_line(target, stream);
    case PARSE_TYPE_LIST: return read_list(static_cast<parse_list*>(target), stream);
    case PARSE_TYPE_STRUKT: return read_strukt(static_cast<const parse_field*>(target), stream);
    default:
        parse_error = PARSE_NO_TYPE_FOUND;
        return PARSE_NO_TYPE_FOUND;
    }
}

int parse_file(const char* file_name, const parse_key* key_table)
{
    parse_stream* stream = nullptr;
    if (const int opened = open_and_preprocess(file_name, &stream); opened != 0)
        return opened;
    for (;;) {
        const token_result key = read_string_token(stream);
        if (key.token == nullptr)
            break;
        if (key.result == PARSE_FILE_END) {
            // A last key that runs into the end of the data is not processed.
            std::free(key.token);
            break;
        }
        uppercase_key(key.token);
        lookup_and_read(key_table, key.token, stream);
        std::free(key.token);
    }
    parse_stream_free(stream);
    if (parse_delete_temp == 1)
        parse_delete_temp_files();
    temp_file_lock_release();
    parse_error = 0;
    return 0;
}

int parse_open(const char* file_name, parse_stream** stream, const parse_key* key_table)
{
    if (stream == nullptr) {
        parse_error = PARSE_NO_FILE_OPEN;
        return PARSE_NO_FILE_OPEN;
    }
    parser_state.incremental_table = key_table;
    *stream = nullptr;
    // A parse still open gives up its temporary files (and their lock) to this one.
    if (parser_state.incremental_lock_held) {
        parser_state.incremental_lock_held = false;
        temp_file_lock_release();
    }
    parse_stream* opened = nullptr;
    if (const int result = open_and_preprocess(file_name, &opened); result != 0)
        return result;
    // The temporary files stay this parse's until parse_close deletes them.
    parser_state.incremental_lock_held = true;
    *stream = opened;
    return 0;
}

int parse_next(parse_stream* stream, char* name_buffer, std::size_t capacity, std::int32_t* id)
{
    if (stream == nullptr) {
        parse_error = PARSE_NO_FILE_OPEN;
        return PARSE_NO_FILE_OPEN;
    }
    if (name_buffer != nullptr && capacity > 0)
        name_buffer[0] = '\0';
    const token_result key = read_string_token(stream);
    if (key.result == PARSE_FILE_END) {
        std::free(key.token);
        return PARSE_FILE_END;
    }
    if (key.token == nullptr)
        return key.result;
    uppercase_key(key.token);
    const parse_key* match = lookup_and_read(parser_state.incremental_table, key.token, stream);
    if (match != nullptr) {
        if (name_buffer != nullptr && capacity > 0) {
            const std::string upper = uppercase_name(match->name);
            const std::size_t copied = upper.size() < capacity ? upper.size() : capacity - 1;
            std::memcpy(name_buffer, upper.data(), copied);
            name_buffer[copied] = '\0';
        }
        if (id != nullptr)
            *id = match->id;
    }
    std::free(key.token);
    return 0;
}

int parse_close(parse_stream** stream)
{
    if (stream == nullptr || *stream == nullptr) {
        parse_error = PARSE_NO_FILE_OPEN;
        return PARSE_NO_FILE_OPEN;
    }
    parser_state.incremental_table = nullptr;
    if (parse_delete_temp == 1)
        parse_delete_temp_files();
    if (parser_state.incremental_lock_held) {
        parser_state.incremental_lock_held = false;
        temp_file_lock_release();
    }
    parse_stream_free(*stream);
    return 0;
}
