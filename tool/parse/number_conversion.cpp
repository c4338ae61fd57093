// Number conversions of the typed readers.
#include "tool/parse/number_conversion.h"

#include <cstring>
#include <string>

#include "tool/core/error_codes.h"
#include "tool/parse/parser_state.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Value 0-35 of a digit or letter, upper-cased.
unsigned digit_value(char c)
{
    if (is_digit(c))
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return static_cast<unsigned>(c - 'A') + 10;
}

}  // namespace

std::int32_t convert_signed(const char* text)
{
    if (text == nullptr)
        text = "";
    // The work copy is as long as the token itself, so tokens of any length convert whole
    // (a fixed 1024-byte buffer would have to cut them).
    const std::size_t length = std::strlen(text);
    std::string work;
    work.reserve(length);

    // "0x" and "0X" become '$'.
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '0' && i + 1 < length && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            work.push_back('$');
            ++i;
        } else {
            work.push_back(text[i]);
        }
    }
    const bool dollar = !work.empty() && work.front() == '$';

    // Any '-' makes the value negative; everything but digits and letters goes.
    bool negative = false;
    std::size_t kept = 0;
    for (const char c : work) {
        if (c == '-')
            negative = true;
        if (is_digit(c) || is_ascii_letter(c))
            work[kept++] = c;
    }
    work.resize(kept);

    unsigned base = 10;
    if (!work.empty() && (work.back() == 'H' || work.back() == 'h')) {
        work.pop_back();
        base = 16;
    }
    if (dollar)
        base = 16;

    std::uint32_t value = 1000000;
    if (!work.empty() && (is_digit(work.front()) || base == 16)) {
        // Horner's rule modulo 2^32 gives the same sum as adding digit * base^position.
        value = 0;
        for (const char c : work) {
            const unsigned digit = digit_value(c);
            if (digit >= base) {
                value = 0;
                break;
            }
            value = value * base + digit;
        }
    }
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::uint32_t convert_unsigned(const char* text)
{
    // A '-' is ignored: an unsigned value has no sign, on overflow as well as otherwise.
    constexpr std::uint32_t largest = 2147483647u;
    std::uint32_t value = 0;
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            if (!is_digit(*p))
                continue;
            const std::uint32_t digit = static_cast<std::uint32_t>(*p - '0');
            // The check is made before the multiplication, so no value ever wraps unnoticed.
            if (value > (largest - digit) / 10) {
                parse_error = PARSE_INTEGER_OVERFLOW;
                return value;
            }
            value = value * 10 + digit;
        }
    }
    parse_error = 0;
    return value;
}
