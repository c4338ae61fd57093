// Command-line options of the converter: the option record, its parsing and the derived texts.
#pragma once

#include <string>

// Playfield layouts of a 40-pixel row.
inline constexpr int PLAYFIELD_MIRROR = 1;       // only the left 20 pixels: PF0, PF1, PF2
inline constexpr int PLAYFIELD_MIRROR_MODE = 2;  // right half PF2, PF1, PF0 (reflected playfield)
inline constexpr int PLAYFIELD_DOUBLE_MODE = 3;  // right half PF0, PF1, PF2 (repeated playfield)

// Colour tables of -t: which console palette the row colours are matched against.
inline constexpr int COLOUR_TABLE_OFF = 0;
inline constexpr int COLOUR_TABLE_NTSC = 1;
inline constexpr int COLOUR_TABLE_PAL = 2;

// Bits of mode_bits; bits 0 ... 3 hold the number of values per data line.
inline constexpr int MODE_BINARY = 0x80;
inline constexpr int MODE_WORD = 0x40;
inline constexpr int MODE_UPSIDE_DOWN = 0x20;
inline constexpr int MODE_VALUES_PER_LINE = 0x0F;

// Largest indent accepted by -1 and -2: every output line is built in memory, so the indent is
// bounded like every other length taken from the command line.
inline constexpr int max_indent = 10000;

struct convert_options_record {
    int indent_before = 8;
    int indent_after = 3;
    int background = 0;
    bool comment = false;
    bool org = false;
    std::string byte_statement = "DB";
    std::string word_statement = "DW";
    int mode_bits = 161;
    int playfield_mode = PLAYFIELD_DOUBLE_MODE;
    std::string name_prefix = "screen_pf";
    std::string name_post = ":";
    int colour_table = COLOUR_TABLE_OFF;  // -t#: a block of one colour value per row
    std::string preview_file;             // -vFILE: a picture of what the console shows; empty: none
};

// What parse_options gives: the options read, or the exit status the process ends with.
struct parsed_options {
    int status = 0;                  // 0: go on with options; otherwise the exit status
    convert_options_record options;  // the options read, defaults where none was given
};

// Reads a decimal value: leading white space, an optional sign, digits up to the first other
// character; no digits gives 0. Values beyond the int range are clamped to it.
int option_decimal(const char* text);

// The value written as binary digits: upper-case hexadecimal with at least two digits, every
// hexadecimal digit replaced by its four binary digits (161 gives "10100001").
std::string binary_digits(unsigned value);

// Parses argv[3] up to the terminating null entry, printing the messages of refused options and
// of -o. Returns the options with status 0 to go on, or the exit status the process ends with
// (converter/exit_status.h): 1 help, 2 unknown or malformed option, 10 no values per line,
// 11 unknown playfield mode, 12 unknown colour table, 13 preview file name missing.
[[nodiscard]] parsed_options parse_options(char** argv);

// A label line: name_prefix + suffix + name_post + "\n".
std::string label_text(const convert_options_record& options, const char* suffix);

// The data statement: word_statement when mode_bits has the word bit, else byte_statement.
const std::string& data_statement(const convert_options_record& options);
