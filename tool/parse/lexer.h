// Token readers of the key-file language. Tokens are NUL-terminated blocks from std::malloc;
// the caller owns them and frees them with std::free.
#pragma once

#include <cstddef>

struct parse_stream;

// Status of a raw character: one that followed a slash or backslash.
inline constexpr int PARSE_RAW_CHAR = 256;

struct bracketed_char {
    bool delivered = false;  // false at the end of the data
    unsigned char c = 0;
    int status = 0;          // 0, PARSE_RAW_CHAR or PARSE_FILE_END
};

// Reads one character, resolving apostrophe brackets (outside strings) and the escape character.
bracketed_char read_bracketed_char(parse_stream* stream, bool in_string);

struct token_result {
    char* token = nullptr;    // nullptr when no token came
    std::size_t length = 0;   // bytes before the NUL
    int result = 0;           // 0, PARSE_FILE_END or GENERIC_MEMORY_NOT_AVAILABLE
};

// Reads a key or a STRING value; quoted tokens keep their brackets. parse_error = result.
token_result read_string_token(parse_stream* stream);

// Reads the next run of NUMBER characters, passing over anything else. Result 0,
// PARSE_FILE_END or GENERIC_MEMORY_NOT_AVAILABLE; parse_error = result.
token_result read_number_token(parse_stream* stream);

enum class line_number_outcome { more, last, none };

struct line_number_result {
    char* token = nullptr;
    line_number_outcome outcome = line_number_outcome::none;
    int result = 0;  // PARSE_FILE_END when the data ended before a number, GENERIC_MEMORY_NOT_AVAILABLE, else 0
};

// Reads the next number of the current line: more may follow, the last of the line, or none.
line_number_result read_line_number(parse_stream* stream);

// Upper-cases a key in place (a-z and the code page 437 umlauts ü ä ö); returns 0, or
// PARSE_PARSE_ERROR for no text. parse_error = result.
int uppercase_key(char* text);

// Upper case of one byte as uppercase_key sees it.
unsigned char uppercase_key_char(unsigned char c);
