// Token readers: bracketed characters, string tokens, number tokens, numbers of one line.
#include "tool/parse/lexer.h"

#include <cstdlib>

#include "tool/core/error_codes.h"
#include "tool/parse/char_classes.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/parser_state.h"

namespace {

// A growing token buffer: starts at 1024 bytes and triples when full, keeping its bytes.
class token_buffer {
public:
    ~token_buffer() { std::free(data_); }
    token_buffer() = default;
    token_buffer(const token_buffer&) = delete;
    token_buffer& operator=(const token_buffer&) = delete;

    // False when memory runs out.
    bool append(unsigned char c)
    {
        if (data_ == nullptr || length_ + 1 >= capacity_) {
            const std::size_t wanted = data_ == nullptr ? 1024 : capacity_ * 3;
            auto* grown = static_cast<char*>(std::realloc(data_, wanted));
            if (grown == nullptr)
                return false;
            data_ = grown;
            capacity_ = wanted;
        }
        data_[length_++] = static_cast<char>(c);
        return true;
    }

    std::size_t length() const { return length_; }

    // Hands the NUL-terminated block to the caller; only called once something was appended.
    char* release()
    {
        data_[length_] = '\0';
        char* block = data_;
        data_ = nullptr;
        capacity_ = 0;
        return block;
    }

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
};

token_result finish(token_buffer& buffer, int result)
{
    token_result out;
    out.length = buffer.length();
    out.token = buffer.release();
    out.result = result;
    parse_error = result;
    return out;
}

token_result nothing(int result)
{
    parse_error = result;
    token_result out;
    out.result = result;
    return out;
}

token_result out_of_memory()
{
    return nothing(GENERIC_MEMORY_NOT_AVAILABLE);
}

// Skips a comment to its line end and counts the line; returns skip_line's result.
int skip_comment(parse_stream* stream)
{
    const int result = skip_line(stream);
    ++parse_line;
    parse_column = 0;
    return result;
}

}  // namespace

bracketed_char read_bracketed_char(parse_stream* stream, bool in_string)
{
    bracketed_char out;
    unsigned char c = 0;
    if (read_char(stream, c) != 0) {
        out.status = PARSE_FILE_END;
        return out;
    }
    bool bracketed = false;
    if (!in_string) {
        while (char_is(c, CHAR_BRACKET)) {
            unsigned char c2 = 0;
            if (read_char(stream, c2) != 0) {
                parse_warning("Type of last Byte is CHAR_BRACKET", 1);
                out.status = PARSE_FILE_END;
                return out;
            }
            if (char_is(c2, CHAR_BRACKET)) {
                parse_warning("Empty CHAR_BRACKET", 1);
                if (read_char(stream, c) != 0) {
                    out.status = PARSE_FILE_END;
                    return out;
                }
                continue;
            }
            c = c2;
            bracketed = true;
            break;
        }
    }
    int status = 0;
    if (char_is(c, INVOKE_RAW)) {
        if (read_char(stream, c) != 0) {
            parse_warning("Type of last Byte is INVOKE_RAW", 1);
            out.status = PARSE_FILE_END;
            return out;
        }
        status = PARSE_RAW_CHAR;
    }
    if (bracketed) {
        unsigned char closing = 0;
        if (read_char(stream, closing) != 0) {
            parse_warning("End of File! CHAR_BRACKET type not closed!", 1);
            status = PARSE_FILE_END;
        } else if (!char_is(closing, CHAR_BRACKET)) {
            parse_warning("CHAR_BRACKET not closed!", 1);
            stream_unread(stream, 1);
        }
    }
    out.delivered = true;
    out.c = c;
    out.status = status;
    return out;
}

token_result read_string_token(parse_stream* stream)
{
    token_buffer buffer;
    bool in_string = false;
    for (;;) {
        const bracketed_char next = read_bracketed_char(stream, in_string);
        if (!next.delivered) {
            if (buffer.length() > 0)
                return finish(buffer, PARSE_FILE_END);
            return nothing(PARSE_FILE_END);
        }
        const unsigned char c = next.c;
        const bool raw = next.status == PARSE_RAW_CHAR;
        if (!raw) {
            if (!in_string && char_is(c, COMMENT)) {
                const int skipped = skip_comment(stream);
                if (buffer.length() > 0)
                    return finish(buffer, 0);
                if (skipped == PARSE_FILE_END)
                    return nothing(PARSE_FILE_END);
                continue;
            }
            if (char_is(c, LINE_SEPERATOR)) {
                if (in_string)
                    parse_warning("STRING_BRACKET and LINE_SEPERATOR encountered -> closed.", 1);
                if (buffer.length() > 0)
                    return finish(buffer, 0);
                continue;
            }
            if (!in_string && char_is(c, DELIMITER | WORD_SEPERATOR)) {
                if (buffer.length() > 0)
                    return finish(buffer, 0);
                continue;
            }
        } else if (in_string && char_is(c, LINE_CONTINUE)) {
            // An escaped ^ in a string continues it on the next line; the rest of this line is dropped.
            const int skipped = skip_comment(stream);
            if (skipped == PARSE_FILE_END)
                return finish(buffer, PARSE_FILE_END);
            continue;
        }
        if (!buffer.append(c))
            return out_of_memory();
        if (!raw && char_is(c, STRING_BRACKET)) {
            if (!in_string) {
                if (buffer.length() == 1) {
                    in_string = true;
                } else {
                    parse_warning("STRING_BRACKET in string -> String closed, BRACKET ignored.", 1);
                    return finish(buffer, 0);
                }
            } else {
                if (buffer.length() == 2)
                    parse_warning("Two STRING_BRACKET's in a row -> empty string stored!", 1);
                return finish(buffer, 0);
            }
        }
    }
}

token_result read_number_token(parse_stream* stream)
{
    token_buffer buffer;
    for (;;) {
        unsigned char c = 0;
        if (read_char(stream, c) != 0) {
            if (buffer.length() > 0)
                return finish(buffer, PARSE_FILE_END);
            return nothing(PARSE_FILE_END);
        }
        if (char_is(c, COMMENT)) {
            const int skipped = skip_comment(stream);
            if (buffer.length() > 0)
                return finish(buffer, 0);
            if (skipped == PARSE_FILE_END)
                return nothing(PARSE_FILE_END);
            continue;
        }
        if (char_is(c, NUMBER)) {
            if (!buffer.append(c))
                return out_of_memory();
            continue;
        }
        if (buffer.length() > 0)
            return finish(buffer, 0);
    }
}

line_number_result read_line_number(parse_stream* stream)
{
    token_buffer buffer;
    line_number_result out;
    auto complete = [&](line_number_outcome outcome, int result) {
        out.outcome = outcome;
        out.result = result;
        if (outcome != line_number_outcome::none)
            out.token = buffer.release();
        parse_error = result;
        return out;
    };
    for (;;) {
        unsigned char c = 0;
        if (read_char(stream, c) != 0) {
            if (buffer.length() > 0)
                return complete(line_number_outcome::last, PARSE_FILE_END);
            return complete(line_number_outcome::none, PARSE_FILE_END);
        }
        if (char_is(c, LINE_SEPERATOR)) {
            if (buffer.length() > 0)
                return complete(line_number_outcome::last, 0);
            return complete(line_number_outcome::none, 0);
        }
        if (char_is(c, COMMENT)) {
            const int skipped = skip_comment(stream);
            if (buffer.length() > 0)
                return complete(line_number_outcome::last, 0);
            return complete(line_number_outcome::none, skipped);
        }
        if (char_is(c, NUMBER)) {
            if (!buffer.append(c))
                return complete(line_number_outcome::none, GENERIC_MEMORY_NOT_AVAILABLE);
            continue;
        }
        if (buffer.length() > 0)
            return complete(line_number_outcome::more, 0);
    }
}

unsigned char uppercase_key_char(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    switch (c) {
    case 0x81: return 0x9A;  // ü -> Ü
    case 0x84: return 0x8E;  // ä -> Ä
    case 0x94: return 0x99;  // ö -> Ö
    default: return c;
    }
}

int uppercase_key(char* text)
{
    if (text == nullptr) {
        parse_error = PARSE_PARSE_ERROR;
        return PARSE_PARSE_ERROR;
    }
    for (char* p = text; *p != '\0'; ++p)
        *p = static_cast<char>(uppercase_key_char(static_cast<unsigned char>(*p)));
    parse_error = 0;
    return 0;
}
