// Conversion of number tokens (NUMBER characters only) into 32-bit values.
#pragma once

#include <cstdint>

// Signed conversion: "0x"/"$" prefixes and a trailing "h" mean base 16, any '-' makes the value
// negative, other signs and '$' are ignored. A base-10 text that starts with a letter gives
// 1000000, a digit not valid in its base gives 0; the sum wraps modulo 2^32.
std::int32_t convert_signed(const char* text);

// Unsigned conversion of the decimal digits of text (other characters are passed over).
// Stops before a digit that would take the value past 2147483647: parse_error becomes
// PARSE_INTEGER_OVERFLOW and the value read so far is returned; otherwise parse_error = 0.
std::uint32_t convert_unsigned(const char* text);
