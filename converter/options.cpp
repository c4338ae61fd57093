// Command-line options of the converter: the option record, its parsing and the derived texts.
#include "converter/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "converter/usage.h"

convert_options_record convert_options;

void convert_options_reset()
{
    convert_options = convert_options_record{};
}

int option_decimal(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Accumulate towards the limit of the sign so that the value is clamped, never overflows.
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > limit)
            value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

std::string binary_digits(unsigned value)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X", value);
    std::string digits;
    for (const char* h = hex; *h != '\0'; ++h) {
        const int nibble = *h <= '9' ? *h - '0' : *h - 'A' + 10;
        for (int bit = 3; bit >= 0; --bit)
            digits += (nibble >> bit) & 1 ? '1' : '0';
    }
    return digits;
}

namespace {

bool is_prefix(char c)
{
    return c == '-' || c == '/' || c == ':' || c == '\\';
}

int refuse(char letter)
{
    std::printf("\nUnkown comand line parameter '%c'!\n", letter);
    std::fflush(stdout);
    return 2;
}

// -1 and -2: zero or negative give no spaces; a value above max_indent is refused.
bool take_indent(int& target, const char* value)
{
    const int indent = option_decimal(value);
    if (indent > max_indent) {
        std::printf("\nIndent of %i spaces too large, at most %i allowed!\n", indent, max_indent);
        std::fflush(stdout);
        return false;
    }
    target = indent;
    return true;
}

}  // namespace

int parse_options(char** argv)
{
    convert_options_record& o = convert_options;
    for (char** arg = argv + 3; *arg != nullptr; ++arg) {
        const char* text = *arg;
        // An empty argument has no second character; its letter counts as the terminating zero.
        const char letter = text[0] == '\0' ? '\0' : text[1];
        if (!is_prefix(text[0]))
            return refuse(letter);
        const char* value = letter == '\0' ? text + 1 : text + 2;

        switch (letter) {
        case 'h':
        case 'H':
        case '?':
            print_usage();
            return 1;
        case 'o':
        case 'O':
            o.mode_bits = option_decimal(value);
            std::printf("\nModebits set: %s", binary_digits(static_cast<unsigned>(o.mode_bits)).c_str());
            if ((o.mode_bits & MODE_VALUES_PER_LINE) == 0) {
                std::printf("\nZero data per line not allowed!");
                std::fflush(stdout);
                return 10;
            }
            break;
        case 'c':
        case 'C':
            o.comment = true;
            break;
        case 'r':
        case 'R':
            o.org = true;
            break;
        case 'd':
        case 'D':
            o.byte_statement = value;
            o.word_statement = value;
            break;
        case 'b':
        case 'B':
            o.background = option_decimal(value);
            break;
        case 'n':
        case 'N':
            o.name_prefix = value;
            break;
        case 'p':
        case 'P':
            o.name_post = value;
            break;
        case '1':
            if (!take_indent(o.indent_before, value))
                return 2;
            break;
        case '2':
            if (!take_indent(o.indent_after, value))
                return 2;
            break;
        case 'm':
        case 'M':
            o.playfield_mode = option_decimal(value);
            if (o.playfield_mode < PLAYFIELD_MIRROR || o.playfield_mode > PLAYFIELD_DOUBLE_MODE) {
                std::printf("\nUnkown playfield mode: %i", o.playfield_mode);
                std::fflush(stdout);
                return 11;
            }
            break;
        case 't':
        case 'T':
            o.colour_table = option_decimal(value);
            if (o.colour_table < COLOUR_TABLE_OFF || o.colour_table > COLOUR_TABLE_PAL) {
                std::printf("\nUnknown colour table: %i (0 none, 1 NTSC, 2 PAL)!\n", o.colour_table);
                std::fflush(stdout);
                return 12;
            }
            break;
        case 'v':
        case 'V':
            o.preview_file = value;
            if (o.preview_file.empty()) {
                std::printf("\nPreview file name missing after -v!\n");
                std::fflush(stdout);
                return 13;
            }
            break;
        default:
            return refuse(letter);
        }
    }
    build_derived_options();
    std::fflush(stdout);
    return 0;
}

std::string label_text(const convert_options_record& options, const char* suffix)
{
    return options.name_prefix + suffix + options.name_post + "\n";
}

void build_derived_options()
{
    convert_options_record& o = convert_options;
    o.data_statement = (o.mode_bits & MODE_WORD) != 0 ? o.word_statement : o.byte_statement;
    static const char* const suffixes[6] = {"0a", "1a", "2a", "0b", "1b", "2b"};
    for (int i = 0; i < 6; ++i)
        o.labels[i] = label_text(o, suffixes[i]);
}
