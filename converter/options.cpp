// Command-line options of the converter: the option record, its parsing and the derived texts.
#include "converter/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "artwork/fit.h"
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

// A refusal of option values.
option_refusal refused(run_stop stop, long long value = 0, long long second = 0)
{
    return {stop, value, second, std::string()};
}

option_refusal refused_text(run_stop stop, const char* text)
{
    return {stop, 0, 0, text};
}

// The options whose value is a decimal within a range: the letter, the range, the stop of a
// value outside it, and where a value within it goes.
struct ranged_option {
    char letter;
    int least;
    int most;
    run_stop outside;
    void (*set)(convert_options_record& o, int value);
};

constexpr ranged_option ranged_options[] = {
    {'m', PLAYFIELD_MIRROR, PLAYFIELD_DOUBLE_MODE, run_stop::unknown_playfield_mode,
     [](convert_options_record& o, int v) { o.playfield_mode = static_cast<playfield_mode_kind>(v); }},
    {'t', COLOUR_TABLE_OFF, COLOUR_TABLE_PAL, run_stop::unknown_colour_table,
     [](convert_options_record& o, int v) { o.colour_table = v; }},
    {'k', 1, max_scanlines_per_row, run_stop::unknown_scanlines_per_row,
     [](convert_options_record& o, int v) {
         o.scanlines_per_row = v;
         o.scanlines_given = true;
         o.height_constant = true;
     }},
    {'y', FIT_ROWS_ALL, max_fit_rows, run_stop::unknown_fit_rows,
     [](convert_options_record& o, int v) { o.fit_rows = v; }},
    {'l', LEVEL_AUTOMATIC, 255, run_stop::unknown_brightness_level,
     [](convert_options_record& o, int v) { o.brightness_level = v; }},
    {'e', static_cast<int>(dither_kind::none), static_cast<int>(dither_kind::ordered), run_stop::unknown_dithering,
     [](convert_options_record& o, int v) {
         o.dithering = static_cast<dither_kind>(v);
         o.dithering_given = true;
     }},
    {'f', 1, INT_MAX, run_stop::unknown_frame_rows, [](convert_options_record& o, int v) { o.frame_rows = v; }},
};

// Whether a folded letter names an option.
bool is_option_letter(char letter)
{
    return letter != '\0' && std::strchr("h?ocrdbnp12vaszwiguqmtkylefx", letter) != nullptr;
}

// An option's letter in lower case: the letters are read alike in either case.
char folded(char letter)
{
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Whether argument is -a2 (any prefix, either case): batari Basic's text, wherever it stands.
bool is_batari_preset(const char* argument)
{
    return is_prefix(argument[0]) && folded(argument[1]) == 'a' && option_decimal(argument + 2) == PRESET_BATARI;
}

// With -a2: whether the option (its letter folded, its value) only shapes assembler text, which
// batari Basic's blocks do not have: indents, statements, labels, ORG lines, comments, output
// modes, page guard, padding, frames, scanlines per row, playfield mode, the DASM preset, and the
// cartridge (-x), whose display program shows the assembler tables, not bB's kernel.
// Refusing them, rather than passing over them, keeps every option given doing what it says.
bool is_assembler_option(char letter, const char* value)
{
    return std::strchr("12cdfkmnoprszx", letter) != nullptr || (letter == 'a' && option_decimal(value) == PRESET_DASM);
}

// Reads one option of a command line with -a2 where it differs: -w (32), -y (1 ... 31).
// Returns true with the refusal (converted to go on) when it was such an option.
bool read_batari_option(char letter, const char* value, convert_options_record& o, option_refusal& refusal)
{
    if (letter == 'w') {
        o.fit_width = option_decimal(value);
        refusal = o.fit_width == batari_columns ? option_refusal{}
                                                : refused(run_stop::unknown_batari_fit_width, o.fit_width);
        return true;
    }
    if (letter == 'y') {
        o.fit_rows = option_decimal(value);
        refusal = o.fit_rows >= 1 && o.fit_rows <= batari_most_rows ? option_refusal{}
                                                                    : refused(run_stop::unknown_batari_fit_rows, o.fit_rows);
        return true;
    }
    if (letter == 'a') {
        refusal = option_decimal(value) == PRESET_BATARI ? option_refusal{}
                                                          : refused(run_stop::unknown_preset, option_decimal(value));
        return true;
    }
    return false;
}

// Whether text, up to its first comma, is the frame time setting of -x: "time" and digits.
bool is_frame_time_setting(const char* text)
{
    const char* const comma = std::strchr(text, ',');
    return comma != nullptr && std::strncmp(text, "time", 4) == 0 && comma - text >= 4 &&
           std::strspn(text + 4, "0123456789") == static_cast<std::size_t>(comma - text - 4);
}

// -x[pal,|ntsc,][time#,]FILE: the settings, each ending in a comma, then the cartridge's file
// name (a file whose name starts with a setting is named ./pal,... instead). Without a name -x
// is refused as the letter no option had before it (an empty name is no file). Returns the
// refusal, or one of stop converted.
option_refusal read_cartridge(const char* value, convert_options_record& o)
{
    for (;;) {
        if (std::strncmp(value, "pal,", 4) == 0) {
            o.cartridge_standard = cartridge_frame::pal;
        } else if (std::strncmp(value, "ntsc,", 5) == 0) {
            o.cartridge_standard = cartridge_frame::ntsc;
        } else if (is_frame_time_setting(value)) {
            // "time," without digits reads as 0, refused like every value out of range.
            o.frame_time = option_decimal(value + 4);
            if (o.frame_time < 1 || o.frame_time > max_frame_time)
                return refused(run_stop::unknown_frame_time, o.frame_time);
        } else {
            break;
        }
        value = std::strchr(value, ',') + 1;
    }
    o.cartridge_file = value;
    if (o.cartridge_file.empty())
        return refused(run_stop::unknown_option, 'x');
    return {};
}

// Reads one option (its letter folded, its value) into parsed.options; returns the refusal, or
// one of stop converted to go on.
option_refusal read_option(char letter, const char* value, parsed_options& parsed)
{
    convert_options_record& o = parsed.options;
    if (option_refusal batari; o.preset == PRESET_BATARI && read_batari_option(letter, value, o, batari))
        return batari;
    for (const ranged_option& ranged : ranged_options)
        if (ranged.letter == letter) {
            const int number = option_decimal(value);
            if (number < ranged.least || number > ranged.most)
                return refused(ranged.outside, number);
            ranged.set(o, number);
            return {};
        }
    switch (letter) {
    case 'h':
    case '?':
        parsed.help = true;
        return refused(run_stop::usage_shown);
    case 'o':
        o.mode_bits = option_decimal(value);
        parsed.mode_bits_shown.push_back(o.mode_bits);
        if ((o.mode_bits & MODE_VALUES_PER_LINE) == 0)
            return refused(run_stop::no_values_per_line);
        return {};
    case 'c':
        o.comment = true;
        return {};
    case 'r':
        o.org = true;
        return {};
    case 'd':
        o.byte_statement = value;
        o.word_statement = value;
        return {};
    case 'b':
        o.background = option_decimal(value);
        return {};
    case 'n':
        o.name_prefix = value;
        return {};
    case 'p':
        o.name_post = value;
        return {};
    case '1':
    case '2': {
        // Zero or negative give no spaces; a value above max_indent is refused.
        const int indent = option_decimal(value);
        if (indent > max_indent)
            return refused(run_stop::indent_too_large, indent, max_indent);
        (letter == '1' ? o.indent_before : o.indent_after) = indent;
        return {};
    }
    case 'v':
        o.preview_file = value;
        if (o.preview_file.empty())
            return refused(run_stop::preview_name_missing);
        return {};
    case 'a':
        // The preset sets its values where it stands: an option after it still wins.
        if (option_decimal(value) != PRESET_DASM)
            return refused(run_stop::unknown_preset, option_decimal(value));
        o.preset = PRESET_DASM;
        o.byte_statement = ".byte";
        o.word_statement = ".word";
        o.indent_before = 8;
        o.height_constant = true;
        o.page_guard = true;
        return {};
    case 's':
        o.page_guard = true;
        return {};
    case 'z':
        o.padding = true;
        return {};
    case 'w':
        o.fit_width = option_decimal(value);
        if (o.fit_width != 20 && o.fit_width != 40)
            return refused(run_stop::unknown_fit_width, o.fit_width);
        return {};
    case 'i':
        o.invert = true;
        return {};
    case 'g': {
        // -gRRGGBB,N: the colour (none: the border's), then the tolerance 1 ... 100 (CIEDE2000).
        o.background_by_colour = true;
        const char* comma = std::strchr(value, ',');
        const std::string colour(value, comma != nullptr ? static_cast<std::size_t>(comma - value) : std::strlen(value));
        o.background_colour_given = !colour.empty();
        if (o.background_colour_given && !read_colour(colour.c_str(), o.background_colour))
            return refused_text(run_stop::unknown_background_colour, value);
        if (comma != nullptr) {
            o.background_tolerance = option_decimal(comma + 1);
            if (o.background_tolerance < 1 || o.background_tolerance > 100)
                return refused(run_stop::unknown_background_tolerance, o.background_tolerance);
        }
        return {};
    }
    case 'u':
        o.background_table = true;
        return {};
    case 'q':
        o.quiet = true;
        return {};
    case 'x':
        return read_cartridge(value, o);
    default:
        return {};
    }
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

// Refusals that need every option read: frames with ORG lines, the DASM preset with what DASM
// would not read as meant.
option_refusal check_options(const convert_options_record& o)
{
    // ORG lines give each block one fixed page: frame tables are placed by the page guard.
    if (o.org && o.frame_rows > 0)
        return refused(run_stop::frames_with_org);
    if (o.preset != PRESET_DASM)
        return {};
    if (o.indent_before <= 0)
        return refused(run_stop::dasm_indent_missing, o.indent_before);
    if (!is_dasm_name(o.name_prefix))
        return refused_text(run_stop::dasm_name_invalid, o.name_prefix.c_str());
    return {};
}

}  // namespace

parsed_options read_command_line(char** argv)
{
    parsed_options parsed;
    // -a2 changes what other options may be, so it counts wherever it stands, as -q does.
    for (char** arg = argv + 3; *arg != nullptr; ++arg)
        if (is_batari_preset(*arg))
            parsed.options.preset = PRESET_BATARI;
    const bool batari = parsed.options.preset == PRESET_BATARI;
    // One pass: the options up to the first refusal, and -q wherever it stands.
    for (char** arg = argv + 3; *arg != nullptr; ++arg) {
        const char* text = *arg;
        // An empty argument has no second character; its letter counts as the terminating zero.
        const char letter = text[0] == '\0' ? '\0' : text[1];
        if (is_prefix(text[0]) && folded(letter) == 'q')
            parsed.options.quiet = true;
        if (parsed.refusal.stop != run_stop::converted)
            continue;
        if (!is_prefix(text[0])) {
            parsed.refusal = refused(run_stop::unknown_option, letter);
            continue;
        }
        const char* value = letter == '\0' ? text + 1 : text + 2;
        if (batari && is_assembler_option(folded(letter), value)) {
            parsed.refusal = refused_text(run_stop::batari_assembler_option, text);
            continue;
        }
        const option_refusal read = read_option(folded(letter), value, parsed);
        // A letter no option has is shown as it was given.
        if (read.stop == run_stop::converted && folded(letter) != 'q' && !is_option_letter(folded(letter)))
            parsed.refusal = refused(run_stop::unknown_option, letter);
        else
            parsed.refusal = read;
    }
    if (parsed.refusal.stop == run_stop::converted)
        parsed.refusal = check_options(parsed.options);
    parsed.status = parsed.refusal.stop == run_stop::converted ? 0 : exit_status_value(parsed.refusal.stop);
    return parsed;
}

void print_option_lines(const parsed_options& parsed)
{
    if (!parsed.options.quiet)
        for (const int bits : parsed.mode_bits_shown)
            std::printf("\nModebits set: %s", binary_digits(static_cast<unsigned>(bits)).c_str());
    const option_refusal& refusal = parsed.refusal;
    const char* message = exit_status_of(refusal.stop).message;
    if (parsed.help)
        print_usage();
    else if (refusal.stop == run_stop::unknown_option)
        print_stop_message(message, static_cast<char>(refusal.value));
    else if (refusal.stop == run_stop::indent_too_large)
        print_stop_message(message, static_cast<int>(refusal.value), static_cast<int>(refusal.second));
    else if (!refusal.text.empty() || refusal.stop == run_stop::unknown_background_colour ||
             refusal.stop == run_stop::dasm_name_invalid)
        print_stop_message(message, refusal.text.c_str());
    else if (message != nullptr && std::strchr(message, '%') != nullptr)
        print_stop_message(message, static_cast<int>(refusal.value));
    else
        print_stop_message(message);
    std::fflush(stdout);
}

parsed_options parse_options(char** argv)
{
    parsed_options parsed = read_command_line(argv);
    print_option_lines(parsed);
    return parsed;
}
