// Command-line options of the converter: the option record, its parsing and the derived texts.
#include "converter/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "converter/exit_status.h"
#include "converter/usage.h"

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

// -1 and -2: zero or negative give no spaces; a value above max_indent is refused. Returns 0,
// or the exit status of the refusal.
int take_indent(int& target, const char* value)
{
    const int indent = option_decimal(value);
    if (indent > max_indent)
        return report_stop(run_stop::indent_too_large, indent, max_indent);
    target = indent;
    return 0;
}

// Reads the options into o; returns 0, or the exit status of the first refused option.
int read_options(char** argv, convert_options_record& o)
{
    for (char** arg = argv + 3; *arg != nullptr; ++arg) {
        const char* text = *arg;
        // An empty argument has no second character; its letter counts as the terminating zero.
        const char letter = text[0] == '\0' ? '\0' : text[1];
        if (!is_prefix(text[0]))
            return report_stop(run_stop::unknown_option, letter);
        const char* value = letter == '\0' ? text + 1 : text + 2;

        switch (letter) {
        case 'h':
        case 'H':
        case '?':
            print_usage();
            return exit_status_value(run_stop::usage_shown);
        case 'o':
        case 'O':
            o.mode_bits = option_decimal(value);
            std::printf("\nModebits set: %s", binary_digits(static_cast<unsigned>(o.mode_bits)).c_str());
            if ((o.mode_bits & MODE_VALUES_PER_LINE) == 0)
                return report_stop(run_stop::no_values_per_line);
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
            if (const int status = take_indent(o.indent_before, value); status != 0)
                return status;
            break;
        case '2':
            if (const int status = take_indent(o.indent_after, value); status != 0)
                return status;
            break;
        case 'm':
        case 'M':
            o.playfield_mode = option_decimal(value);
            if (o.playfield_mode < PLAYFIELD_MIRROR || o.playfield_mode > PLAYFIELD_DOUBLE_MODE)
                return report_stop(run_stop::unknown_playfield_mode, o.playfield_mode);
            break;
        case 't':
        case 'T':
            o.colour_table = option_decimal(value);
            if (o.colour_table < COLOUR_TABLE_OFF || o.colour_table > COLOUR_TABLE_PAL)
                return report_stop(run_stop::unknown_colour_table, o.colour_table);
            break;
        case 'v':
        case 'V':
            o.preview_file = value;
            if (o.preview_file.empty())
                return report_stop(run_stop::preview_name_missing);
            break;
        default:
            return report_stop(run_stop::unknown_option, letter);
        }
    }
    return 0;
}

}  // namespace

parsed_options parse_options(char** argv)
{
    parsed_options parsed;
    parsed.status = read_options(argv, parsed.options);
    std::fflush(stdout);
    return parsed;
}

std::string label_text(const convert_options_record& options, const char* suffix)
{
    return options.name_prefix + suffix + options.name_post + "\n";
}

const std::string& data_statement(const convert_options_record& options)
{
    return (options.mode_bits & MODE_WORD) != 0 ? options.word_statement : options.byte_statement;
}
