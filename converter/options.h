// Command-line options of the converter: the option record, its parsing and the derived texts.
#pragma once

#include <cstdint>
#include <string>

// Playfield layouts of a 40-pixel row.
inline constexpr int PLAYFIELD_MIRROR = 1;       // only the left 20 pixels: PF0, PF1, PF2
inline constexpr int PLAYFIELD_MIRROR_MODE = 2;  // right half PF2, PF1, PF0 (reflected playfield)
inline constexpr int PLAYFIELD_DOUBLE_MODE = 3;  // right half PF0, PF1, PF2 (repeated playfield)

// Colour tables of -t: which console palette the row colours are matched against.
inline constexpr int COLOUR_TABLE_OFF = 0;
inline constexpr int COLOUR_TABLE_NTSC = 1;
inline constexpr int COLOUR_TABLE_PAL = 2;

// Presets of -a.
inline constexpr int PRESET_NONE = 0;
inline constexpr int PRESET_DASM = 1;  // .byte/.word, indent 8, height constant, page guard

inline constexpr int max_scanlines_per_row = 8;

// Brightness levels of -l beside 1 ... 255.
inline constexpr int LEVEL_NONE = -1;      // no -l: the stage chooses when it runs
inline constexpr int LEVEL_AUTOMATIC = 0;  // -l0 or -l alone: Otsu's level

// Dithering of -e.
inline constexpr int DITHER_NONE = 0;
inline constexpr int DITHER_FLOYD_STEINBERG = 1;
inline constexpr int DITHER_ATKINSON = 2;
inline constexpr int DITHER_ORDERED = 3;  // 4 x 4 Bayer matrix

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

    // Tables for a kernel.
    int preset = PRESET_NONE;             // -a#: PRESET_DASM sets statements, indent, height, guard
    bool height_constant = false;         // <name>height = rows before the tables
    bool page_guard = false;              // -s: tables that would cross a page move to the next
    bool padding = false;                 // -z: one 0 entry after each table
    int scanlines_per_row = 1;            // -k#: 1 ... 8 scanlines per picture row
    bool scanlines_given = false;         // -k was given: <name>lines = rows x k is written

    // The artwork stage: runs when one of these is given, or for a picture of more than 256 colours.
    int fit_width = 0;                    // -w#: 20 or 40; 0: the picture keeps its size
    int brightness_level = LEVEL_NONE;    // -l#: 1 ... 255; LEVEL_AUTOMATIC for -l0 or -l alone
    int dithering = DITHER_NONE;          // -e#: DITHER_NONE ... DITHER_ORDERED
    bool dithering_given = false;         // -e was given (-e0 as well)
    bool invert = false;                  // -i: the other side is set
    bool background_by_colour = false;    // -g: background is the colour nearest background_colour
    bool background_colour_given = false; // -gRRGGBB; -g alone: the border's most frequent colour
    std::uint32_t background_colour = 0;  // 0xRRGGBB
    int background_tolerance = 10;        // -gRRGGBB,N: CIEDE2000 within which a pixel is the colour

    bool background_table = false;        // -u: a COLUBK table, one background colour per row
    bool quiet = false;                   // -q: only error and warning lines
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

// True when an argument from argv[3] on is -q or -Q, with any of the four option prefix
// characters (the run needs it before the options are read, to leave out its first lines).
bool quiet_requested(char** argv);

// Parses argv[3] up to the terminating null entry, printing the messages of refused options and
// of -o (not with -q anywhere among them). Returns the options with status 0 to go on, or the exit status the process ends with
// (converter/exit_status.h): 1 help, 2 unknown or malformed option, 10 no values per line,
// 11 unknown playfield mode, 12 unknown colour table, 13 preview file name missing, 15 fit width,
// 16 brightness level, 17 dithering, 18 background colour, 19 preset, 20 scanlines per row;
// once every option is read, with -a1: 21 data indent of 0 or less, 22 a -n name that makes no
// DASM symbol.
[[nodiscard]] parsed_options parse_options(char** argv);

// A label line: name_prefix + suffix + name_post + "\n".
std::string label_text(const convert_options_record& options, const char* suffix);

// The data statement: word_statement when mode_bits has the word bit, else byte_statement.
const std::string& data_statement(const convert_options_record& options);
