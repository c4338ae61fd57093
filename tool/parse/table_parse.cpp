// Whole-file and incremental parse over a key table, and the reader dispatch by type code.
#include "tool/parse/table_parse.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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
    const auto* n = reinterpret_cast<const unsigned char*>(name);
    const auto* t = reinterpret_cast<const unsigned char*>(token);
    for (; *n != '\0'; ++n, ++t)
        if (uppercase_key_char(*n) != *t)
            return false;
    return *t == '\0';
}

// Copies text into buffer, cut to capacity bytes with its NUL (capacity > 0).
void copy_cut(const char* text, char* buffer, std::size_t capacity)
{
    std::size_t i = 0;
    for (; text[i] != '\0' && i + 1 < capacity; ++i)
        buffer[i] = text[i];
    buffer[i] = '\0';
}

// The first key of the table whose name matches the upper-cased token, or nullptr.
const parse_key* find_by_walk(const parse_key* table, const char* token)
{
    if (table == nullptr)
        return nullptr;
    for (const parse_key* key = table; key->type != PARSE_TYPE_END; ++key)
        if (key->name != nullptr && name_matches(key->name, token))
            return key;
    return nullptr;
}

// The keys of a table chained by the upper-cased first byte of their names, each chain in
// table order, so that a token is compared only with the names that can match it and the
// first match of the table still wins. Without memory for the chains it walks the table.
class key_index {
public:
    explicit key_index(const parse_key* table) : table_(table)
    {
        if (table == nullptr)
            return;
        std::size_t count = 0;
        while (table[count].type != PARSE_TYPE_END)
            ++count;
        next_.reset(new (std::nothrow) std::uint32_t[count > 0 ? count : 1]);
        if (next_ == nullptr)
            return;
        // From the last key to the first, so that each chain comes out in table order.
        for (std::size_t i = count; i-- > 0;) {
            next_[i] = 0;
            if (table[i].name == nullptr)
                continue;  // a key without a name matches nothing
            const unsigned char first = uppercase_key_char(static_cast<unsigned char>(table[i].name[0]));
            next_[i] = first_[first];
            first_[first] = static_cast<std::uint32_t>(i + 1);
        }
    }

    // The first key whose name matches the upper-cased token, or nullptr.
    const parse_key* find(const char* token) const
    {
        if (next_ == nullptr)
            return find_by_walk(table_, token);
        for (std::uint32_t at = first_[static_cast<unsigned char>(token[0])]; at != 0; at = next_[at - 1])
            if (name_matches(table_[at - 1].name, token))
                return &table_[at - 1];
        return nullptr;
    }

private:
    const parse_key* table_;
    std::array<std::uint32_t, 256> first_{};  // 1 + index of the chain's first key, 0 for none
    std::unique_ptr<std::uint32_t[]> next_;    // 1 + index of the next key of the same chain
};

// Reads the value of the key found for the token, or drops the token when none was found.
void read_found(const parse_key* key, const char* token, parse_stream* stream)
{
    if (key == nullptr) {
        parse_warning("Garbage found (ignored it)!", 2);
        return;
    }
    // A matching token is the key's name upper-cased.
    parse_warning(token, 3);
    // The value's result is not looked at: the reader has reported its own errors.
    read_value(key->type, key->target, stream, key->capacity);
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
    const key_index keys(key_table);
    token_text key;
    for (;;) {
        const int result = read_string_token_into(stream, key);
        // A last key that runs into the end of the data is not processed.
        if (key.length() == 0 || result == PARSE_FILE_END)
            break;
        uppercase_key(key.text());
        read_found(keys.find(key.text()), key.text(), stream);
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
    token_text key;
    const int result = read_string_token_into(stream, key);
    if (result == PARSE_FILE_END)
        return PARSE_FILE_END;
    if (key.length() == 0)
        return result;
    uppercase_key(key.text());
    const parse_key* match = find_by_walk(parser_state.incremental_table, key.text());
    read_found(match, key.text(), stream);
    if (match != nullptr) {
        if (name_buffer != nullptr && capacity > 0)
            copy_cut(key.text(), name_buffer, capacity);  // the key's name upper-cased
        if (id != nullptr)
            *id = match->id;
    }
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
