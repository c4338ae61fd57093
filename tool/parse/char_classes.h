// Class flags of every byte value, as the lexer sees them (code page 437).
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::uint32_t DELIMITER = 0x001;
inline constexpr std::uint32_t LETTER = 0x002;
inline constexpr std::uint32_t NUMBER = 0x004;
inline constexpr std::uint32_t COMMENT = 0x008;
inline constexpr std::uint32_t WORD_SEPERATOR = 0x010;
inline constexpr std::uint32_t LINE_SEPERATOR = 0x020;
inline constexpr std::uint32_t CHAR_BRACKET = 0x040;
inline constexpr std::uint32_t STRING_BRACKET = 0x080;
inline constexpr std::uint32_t INVOKE_RAW = 0x100;
inline constexpr std::uint32_t STRING_END = 0x200;
inline constexpr std::uint32_t LINE_CONTINUE = 0x400;

namespace char_classes_detail {

constexpr bool is_cp437_letter(unsigned c)
{
    // ü ä Ä ö Ö Ü ß
    return c == 0x81 || c == 0x84 || c == 0x8E || c == 0x94 || c == 0x99 || c == 0x9A || c == 0xE1;
}

constexpr std::array<std::uint32_t, 256> build()
{
    std::array<std::uint32_t, 256> table{};
    for (unsigned c = 0; c < 256; ++c) {
        std::uint32_t flags = 0;
        if ((c >= 1 && c <= 9) || (c >= 11 && c <= 31) || c == 127)
            flags |= DELIMITER;
        for (char d : "%&()*:;<=>?[]{}~@`|")
            if (d != '\0' && c == static_cast<unsigned char>(d))
                flags |= DELIMITER;
        if (c >= 128 && !is_cp437_letter(c))
            flags |= DELIMITER;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '!' || c == '.' ||
            is_cp437_letter(c))
            flags |= LETTER;
        if ((c >= '0' && c <= '9') || c == '$' || c == '+' || c == '-' || (c >= 'A' && c <= 'F') ||
            (c >= 'a' && c <= 'f') || c == 'H' || c == 'h' || c == 'X' || c == 'x')
            flags |= NUMBER;
        if (c == '#')
            flags |= COMMENT;
        if (c == ' ' || c == ',')
            flags |= WORD_SEPERATOR;
        if (c == '\n')
            flags |= LINE_SEPERATOR;
        if (c == '\'')
            flags |= CHAR_BRACKET;
        if (c == '"')
            flags |= STRING_BRACKET;
        if (c == '/' || c == '\\')
            flags |= INVOKE_RAW;
        if (c == 0)
            flags |= STRING_END;
        if (c == '^')
            flags |= LINE_CONTINUE;
        table[c] = flags;
    }
    return table;
}

}  // namespace char_classes_detail

// The constant table of 256 class words.
inline constexpr std::array<std::uint32_t, 256> char_classes = char_classes_detail::build();

namespace char_classes_detail {

// True when the line feed is the one LINE_SEPERATOR byte, so a line end may be searched for
// with memchr.
constexpr bool only_line_feed_separates_lines()
{
    for (unsigned c = 0; c < 256; ++c)
        if (((char_classes[c] & LINE_SEPERATOR) != 0) != (c == '\n'))
            return false;
    return true;
}

}  // namespace char_classes_detail

// True when byte c carries one of the flags in mask.
constexpr bool char_is(unsigned char c, std::uint32_t mask)
{
    return (char_classes[c] & mask) != 0;
}
