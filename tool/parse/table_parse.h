// The table-driven parse: whole-file and incremental, and the reader chosen by type code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/parse/parse_types.h"

struct parse_stream;

// Parses file_name with key_table (ended by PARSE_TYPE_END). Returns 0, FILE_OPEN_ERROR when the
// file cannot be opened, or PARSE_PRE_PROCESS_ERROR for any preprocessor failure (the
// temporary files then stay). parse_error = the result. Faulty values only give warnings.
// Parses in other processes of the same current directory wait while this one uses the
// temporary files (temp_file_lock.h).
[[nodiscard]] int parse_file(const char* file_name, const parse_key* key_table);

// Starts an incremental parse: preprocesses the file and stores the stream; the table is kept
// until parse_close. Returns 0, FILE_OPEN_ERROR or PARSE_PRE_PROCESS_ERROR. On success the
// temporary file lock is held until parse_close, so parses in other processes of the same
// current directory wait until then.
[[nodiscard]] int parse_open(const char* file_name, parse_stream** stream, const parse_key* key_table);

// Processes the next statement. On a known key its upper-cased name goes into name_buffer (cut
// to capacity bytes, NUL-terminated) and its id into *id; an unknown key leaves *id alone and the
// buffer empty. Returns 0 while statements remain, PARSE_FILE_END at the end of the text,
// PARSE_NO_FILE_OPEN without a stream (parse_error too), or the token reader's error.
[[nodiscard]] int parse_next(parse_stream* stream, char* name_buffer, std::size_t capacity, std::int32_t* id);

// Ends an incremental parse: forgets the table, deletes the temporary files when
// parse_delete_temp is 1, frees the stream and empties *stream. Returns 0, or
// PARSE_NO_FILE_OPEN (parse_error too) when no stream is stored.
int parse_close(parse_stream** stream);

// Reads one value of type into target with the type's reader; capacity is the copy-mode room of
// a STRING target. PARSE_TYPE_NONE reads nothing and returns 0; a type without a reader gives
// PARSE_NO_TYPE_FOUND (parse_error too) and reads nothing, as does any other type without a target.
int read_value(std::int32_t type, void* target, parse_stream* stream, std::size_t capacity = 0);
