// Digit texts of every byte value, made at compile time, so that the row comments and the data
// values are copied a byte at a time instead of formatted digit by digit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Eight binary digits per byte value, most significant first: byte_binary_digits[5] = "00000101".
inline constexpr std::array<std::array<char, 8>, 256> byte_binary_digits = [] {
    std::array<std::array<char, 8>, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value)
        for (std::size_t bit = 0; bit < 8; ++bit)
            table[value][bit] = (value >> (7 - bit)) & 1 ? '1' : '0';
    return table;
}();

// Two lower-case hexadecimal digits per byte value: byte_hex_digits[171] = "ab".
inline constexpr std::array<std::array<char, 2>, 256> byte_hex_digits = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::array<char, 2>, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value) {
        table[value][0] = digits[value >> 4];
        table[value][1] = digits[value & 15];
    }
    return table;
}();
