// One reader per scalar value type: reads a token and stores the value into its target.
// Targets need no alignment (packed LIST-STRUKT elements); values are stored byte-wise.
#pragma once

#include <cstddef>

struct parse_stream;

// Numeric readers. Each returns 0, PARSE_FILE_END when the number was the last thing in the
// data, or PARSE_PARSE_ERROR (with a level-0 warning, target unchanged) when no number came.
// parse_error = the result. Values are cut to the target's width without a range check.
int read_integer_signed(void* target, parse_stream* stream);    // 32 bits, convert_signed
int read_integer_unsigned(void* target, parse_stream* stream);  // 32 bits, convert_unsigned
int read_long_signed(void* target, parse_stream* stream);       // 32 bits, convert_signed
int read_long_unsigned(void* target, parse_stream* stream);     // 32 bits, convert_unsigned
int read_word_signed(void* target, parse_stream* stream);       // low 16 bits, convert_signed
int read_word_unsigned(void* target, parse_stream* stream);     // low 16 bits, convert_unsigned

// CHAR readers: run the INTEGER reader and store its low byte; always return 0 (parse_error 0).
int read_char_signed(void* target, parse_stream* stream);
int read_char_unsigned(void* target, parse_stream* stream);

// STRING reader: a quoted or bare string, brackets removed. With parse_alloc_strings 1 the target
// (a char*) receives the new heap text, freed by its owner with std::free. With 0 the text is
// copied into the target buffer of capacity bytes, cut to fit and NUL-terminated; capacity 0
// stores nothing and gives PARSE_NO_STRING. Returns 0, PARSE_FILE_END when the string ran to the
// end of the data, or PARSE_PARSE_ERROR (level-0 warning) when no token came.
int read_string_value(void* target, parse_stream* stream, std::size_t capacity);
