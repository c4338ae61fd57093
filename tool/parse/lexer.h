// Token readers of the key-file language. Tokens are NUL-terminated blocks from std::malloc;
// the caller owns them and frees them with std::free.
#pragma once

#include <array>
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

// The text of a token while it is read and used: the first bytes stand in the record itself,
// a longer token moves to the heap (1024 bytes at first, three times as many when full). For
// callers that use a token and drop it, so that no token costs a heap block of its own.
class token_text {
public:
    token_text() = default;
    ~token_text();
    token_text(const token_text&) = delete;
    token_text& operator=(const token_text&) = delete;

    std::size_t length() const { return length_; }
    // The NUL-terminated text (empty when nothing was read); valid until the next change.
    char* text()
    {
        data_[length_] = '\0';
        return data_;
    }
    // Bytes that still fit before the storage has to grow.
    std::size_t room() const { return capacity_ - 1 - length_; }

    void clear() { length_ = 0; }
    // False when memory runs out (nothing appended then).
    bool append(unsigned char c)
    {
        if (length_ + 1 >= capacity_ && !grow(1))
            return false;
        data_[length_++] = static_cast<char>(c);
        return true;
    }
    // Makes room for n more bytes at once; false when memory runs out.
    bool reserve(std::size_t n) { return length_ + n < capacity_ || grow(n); }
    // Appends n bytes that fit (n <= room()).
    void append_fitting(const unsigned char* bytes, std::size_t n);
    // A new heap block of exactly the text and its NUL; nullptr when memory runs out.
    char* copy() const;

private:
    static constexpr std::size_t local_size = 1024;
    bool grow(std::size_t n);

    char local_[local_size];
    char* data_ = local_;
    std::size_t capacity_ = local_size;
    std::size_t length_ = 0;
};

// Reads a key or a STRING value; quoted tokens keep their brackets. parse_error = result.
token_result read_string_token(parse_stream* stream);

// As read_string_token, but the token is left in token (emptied first) instead of a new block:
// a token came when token.length() > 0. Returns the result.
int read_string_token_into(parse_stream* stream, token_text& token);

// Reads the next run of NUMBER characters, passing over anything else. Result 0,
// PARSE_FILE_END or GENERIC_MEMORY_NOT_AVAILABLE; parse_error = result.
token_result read_number_token(parse_stream* stream);

// As read_number_token, the token left in token (a token came when token.length() > 0).
int read_number_token_into(parse_stream* stream, token_text& token);

enum class line_number_outcome { more, last, none };

struct line_number_result {
    char* token = nullptr;
    line_number_outcome outcome = line_number_outcome::none;
    int result = 0;  // PARSE_FILE_END when the data ended before a number, GENERIC_MEMORY_NOT_AVAILABLE, else 0
};

// Reads the next number of the current line: more may follow, the last of the line, or none.
line_number_result read_line_number(parse_stream* stream);

// As read_line_number, the token left in token (its text is the number unless the outcome is
// none); the returned record holds no token.
line_number_result read_line_number_into(parse_stream* stream, token_text& token);

// Upper-cases a key in place (a-z and the code page 437 umlauts ü ä ö); returns 0, or
// PARSE_PARSE_ERROR for no text. parse_error = result.
int uppercase_key(char* text);

namespace lexer_detail {

constexpr std::array<unsigned char, 256> build_uppercase()
{
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    table[0x81] = 0x9A;  // ü -> Ü
    table[0x84] = 0x8E;  // ä -> Ä
    table[0x94] = 0x99;  // ö -> Ö
    return table;
}

inline constexpr std::array<unsigned char, 256> uppercase_table = build_uppercase();

}  // namespace lexer_detail

// Upper case of one byte as uppercase_key sees it.
constexpr unsigned char uppercase_key_char(unsigned char c)
{
    return lexer_detail::uppercase_table[c];
}
