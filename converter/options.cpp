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

// -gRRGGBB: six hexadecimal digits and nothing else. Returns whether value is one.
bool read_colour(const char* value, std::uint32_t& colour)
{
    if (std::strlen(value) != 6)
        return false;
    colour = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        const int digit = *c >= '0' && *c <= '9' ? *c - '0'
                        : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10
                        : *c >= 'A' && *c <= 'F' ? *c - 'A' + 10
                        : -1;
        if (digit < 0)
            return false;
        colour = colour << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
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
            if (!o.quiet)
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
        case 'a':
        case 'A':
            // The preset sets its values where it stands: an option after it still wins.
            if (option_decimal(value) != PRESET_DASM)
                return report_stop(run_stop::unknown_preset, option_decimal(value));
            o.preset = PRESET_DASM;
            o.byte_statement = ".byte";
            o.word_statement = ".word";
            o.indent_before = 8;
            o.height_constant = true;
            o.page_guard = true;
            break;
        case 's':
        case 'S':
            o.page_guard = true;
            break;
        case 'z':
        case 'Z':
            o.padding = true;
            break;
        case 'k':
        case 'K':
            o.scanlines_per_row = option_decimal(value);
            if (o.scanlines_per_row < 1 || o.scanlines_per_row > max_scanlines_per_row)
                return report_stop(run_stop::unknown_scanlines_per_row, o.scanlines_per_row);
            o.scanlines_given = true;
            o.height_constant = true;
            break;
        case 'w':
        case 'W':
            o.fit_width = option_decimal(value);
            if (o.fit_width != 20 && o.fit_width != 40)
                return report_stop(run_stop::unknown_fit_width, o.fit_width);
            break;
        case 'l':
        case 'L':
            o.brightness_level = option_decimal(value);
            if (o.brightness_level < LEVEL_AUTOMATIC || o.brightness_level > 255)
                return report_stop(run_stop::unknown_brightness_level, o.brightness_level);
            break;
        case 'e':
        case 'E':
            o.dithering = option_decimal(value);
            o.dithering_given = true;
            if (o.dithering < DITHER_NONE || o.dithering > DITHER_ORDERED)
                return report_stop(run_stop::unknown_dithering, o.dithering);
            break;
        case 'i':
        case 'I':
            o.invert = true;
            break;
        case 'g':
        case 'G': {
            // -gRRGGBB,N: the colour (none: the border's), then the tolerance 1 ... 100 (CIEDE2000).
            o.background_by_colour = true;
            const char* comma = std::strchr(value, ',');
            const std::string colour(value, comma != nullptr ? static_cast<std::size_t>(comma - value) : std::strlen(value));
            o.background_colour_given = !colour.empty();
            if (o.background_colour_given && !read_colour(colour.c_str(), o.background_colour))
                return report_stop(run_stop::unknown_background_colour, value);
            if (comma != nullptr) {
                o.background_tolerance = option_decimal(comma + 1);
                if (o.background_tolerance < 1 || o.background_tolerance > 100)
                    return report_stop(run_stop::unknown_background_tolerance, o.background_tolerance);
            }
            break;
        }
        case 'u':
        case 'U':
            o.background_table = true;
            break;
        case 'q':
        case 'Q':
            o.quiet = true;
            break;
        default:
            return report_stop(run_stop::unknown_option, letter);
        }
    }
    return 0;
}

// Whether name followed by the label suffixes ("0a", "height", ...) makes DASM 2.20.14 symbols
// that a program can use from anywhere: letters, digits, '_', '.' and '@', the first neither a
// digit (a syntax error) nor '.' (a local symbol, unknown outside its SUBROUTINE). An empty name
// leaves "0a" as a label, which starts with a digit.
bool is_dasm_name(const std::string& name)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@'; };
    if (name.empty() || !letter(name[0]))
        return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.')
            return false;
    return true;
}

// Refusals that need every option read: the DASM preset with what DASM would not read as meant.
// Returns 0, or the exit status of the refusal.
int check_options(const convert_options_record& o)
{
    if (o.preset != PRESET_DASM)
        return 0;
    if (o.indent_before <= 0)
        return report_stop(run_stop::dasm_indent_missing, o.indent_before);
    if (!is_dasm_name(o.name_prefix))
        return report_stop(run_stop::dasm_name_invalid, o.name_prefix.c_str());
    return 0;
}

}  // namespace

bool quiet_requested(char** argv)
{
    for (char** arg = argv + 3; *arg != nullptr; ++arg)
        if (is_prefix((*arg)[0]) && ((*arg)[1] == 'q' || (*arg)[1] == 'Q'))
            return true;
    return false;
}

parsed_options parse_options(char** argv)
{
    parsed_options parsed;
    parsed.options.quiet = quiet_requested(argv);
    parsed.status = read_options(argv, parsed.options);
    if (parsed.status == 0)
        parsed.status = check_options(parsed.options);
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
