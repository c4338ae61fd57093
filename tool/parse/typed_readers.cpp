// The scalar value readers.
#include "tool/parse/typed_readers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/parse/char_classes.h"
#include "tool/parse/lexer.h"
#include "tool/parse/number_conversion.h"
#include "tool/parse/parser_state.h"

namespace {

// Takes one number token, converts it to 32 bits and narrows it to stored. An empty token leaves
// the target untouched. With a token present the value is stored even when the token reader's
// result is nonzero, and that result is passed on.
template <typename stored, typename converter>
int read_number(void* target, parse_stream* stream, converter convert, const char* message)
{
    token_text token;
    const int result = read_number_token_into(stream, token);
    if (token.length() == 0) {
        parse_warning(message, 0);
        parse_error = PARSE_PARSE_ERROR;
        return PARSE_PARSE_ERROR;
    }
    // Narrowing keeps the low bits without a range check: a converted 70000 becomes 4464 in a
    // uint16_t.
    const auto value = static_cast<stored>(convert(token.text()));
    // Writes exactly sizeof(stored) bytes, so the target needs that much room but no particular
    // alignment.
    std::memcpy(target, &value, sizeof value);
    parse_error = result;
    return result;
}

std::uint32_t unsigned_value(const char* text) { return convert_unsigned(text); }
std::int32_t signed_value(const char* text) { return convert_signed(text); }

// The CHAR readers go through a 32-bit temporary. When no number came the target keeps its
// byte: the temporary starts as the target's current value.
template <typename byte, typename reader>
int read_via_integer(void* target, parse_stream* stream, reader integer_reader)
{
    byte current;
    std::memcpy(&current, target, 1);
    std::int32_t temporary = current;
    integer_reader(&temporary, stream);
    // Only the low byte survives: 300 ends up as 44 in an unsigned target.
    const auto low = static_cast<byte>(temporary);
    std::memcpy(target, &low, 1);
    // The integer reader's error is overwritten here, so a missing number shows up only as its
    // warning.
    parse_error = 0;
    return 0;
}

}  // namespace

int read_integer_signed(void* target, parse_stream* stream)
{
    return read_number<std::int32_t>(target, stream, signed_value,
                                     "Parse Error: Expecting INTEGER (SIGNED), got: ERROR");
}

int read_integer_unsigned(void* target, parse_stream* stream)
{
    return read_number<std::uint32_t>(target, stream, unsigned_value,
                                      "Parse Error: Expecting INTEGER (UNSIGNED), got: ERROR");
}

// LONG is 32 bits here, whatever the platform's long: the target receives four bytes.
int read_long_signed(void* target, parse_stream* stream)
{
    // The LONG (SIGNED) message follows the pattern of its siblings.
    return read_number<std::int32_t>(target, stream, signed_value,
                                     "Parse Error: Expecting LONG (SIGNED), got: ERROR");
}

int read_long_unsigned(void* target, parse_stream* stream)
{
    return read_number<std::uint32_t>(target, stream, unsigned_value,
                                      "Parse Error: Expecting LONG (UNSIGNED), got: ERROR");
}

int read_word_signed(void* target, parse_stream* stream)
{
    return read_number<std::int16_t>(target, stream, signed_value,
                                     "Parse Error: Expecting WORD (SIGNED), got: ERROR");
}

int read_word_unsigned(void* target, parse_stream* stream)
{
    return read_number<std::uint16_t>(target, stream, unsigned_value,
                                      "Parse Error: Expecting WORD (UNSIGNED), got: ERROR");
}

int read_char_signed(void* target, parse_stream* stream)
{
    return read_via_integer<std::int8_t>(target, stream, read_integer_signed);
}

int read_char_unsigned(void* target, parse_stream* stream)
{
    return read_via_integer<std::uint8_t>(target, stream, read_integer_unsigned);
}

// The meaning of target depends on parse_alloc_strings: with 1 it is the address of a char* that
// receives a new block, otherwise it is the character buffer itself, with room for capacity bytes.
int read_string_value(void* target, parse_stream* stream, std::size_t capacity)
{
    auto missing = [] {
        parse_warning("Parse Error: Expecting STRING, got: ERROR", 0);
        parse_error = PARSE_PARSE_ERROR;
        return PARSE_PARSE_ERROR;
    };
    token_text token;
    const int result = read_string_token_into(stream, token);
    // Tested before the brackets come off, so a token of just two brackets has length 2 and yields
    // an empty string, not an error.
    if (token.length() == 0)
        return missing();
    const char* text = token.text();
    std::size_t length = token.length();
    if (char_is(static_cast<unsigned char>(text[0]), STRING_BRACKET)) {
        ++text;
        --length;
    }
    // Each end is stripped on its own. For a token that is a single bracket, length is already 0
    // here; without the check it would wrap around.
    if (length > 0 && char_is(static_cast<unsigned char>(text[length - 1]), STRING_BRACKET))
        --length;

    if (parse_alloc_strings == 1) {
        // The value gets a block of just its own bytes; without memory for it the value is
        // missing, as when the token itself found no memory.
        auto* copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr)
            return missing();
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        // The block comes from malloc, so whoever owns the target releases it with std::free.
        std::memcpy(target, &copy, sizeof copy);
    } else {
        // Must come before the cut below, where capacity - 1 would wrap around for 0. The token
        // has already been consumed.
        if (capacity == 0) {
            // No room known for this target: nothing is copied.
            parse_error = PARSE_NO_STRING;
            return PARSE_NO_STRING;
        }
        // One byte is kept for the NUL: with capacity 8, a 10-byte text is cut to 7 bytes without
        // a warning.
        const std::size_t fitting = length < capacity ? length : capacity - 1;
        auto* buffer = static_cast<char*>(target);
        std::memcpy(buffer, text, fitting);
        buffer[fitting] = '\0';
    }
    parse_error = result;
    return result;
}
