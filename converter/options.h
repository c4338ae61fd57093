// Command-line options of the converter: the option record, its parsing and the derived texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "artwork/console_palettes.h"
#include "artwork/dither.h"
#include "converter/exit_status.h"

// Playfield layouts of a 40-pixel row (-m#, the number the option gives).
enum playfield_mode_kind : int {
    PLAYFIELD_MIRROR = 1,       // only the left 20 pixels: PF0, PF1, PF2
    PLAYFIELD_MIRROR_MODE = 2,  // right half PF2, PF1, PF0 (reflected playfield)
    PLAYFIELD_DOUBLE_MODE = 3,  // right half PF0, PF1, PF2 (repeated playfield)
};

// Colour tables of -t: which console palette the row colours are matched against.
inline constexpr int COLOUR_TABLE_OFF = 0;
inline constexpr int COLOUR_TABLE_NTSC = 1;
inline constexpr int COLOUR_TABLE_PAL = 2;

// The console whose colours a colour table value takes: PAL for COLOUR_TABLE_PAL, else NTSC.
constexpr console_standard console_of_table(int colour_table)
{
    return colour_table == COLOUR_TABLE_PAL ? console_standard::pal : console_standard::ntsc;
}

// Presets of -a.
inline constexpr int PRESET_NONE = 0;
inline constexpr int PRESET_DASM = 1;  // .byte/.word, indent 8, height constant, page guard
inline constexpr int PRESET_BATARI = 2;  // batari Basic's playfield:, pfcolors: and bkcolors: blocks

inline constexpr int max_scanlines_per_row = 8;

// The frame of the cartridge (-x): the colour table's console (PAL with -t2), or as -xntsc, or
// -xpal say.
enum class cartridge_frame : int { of_colour_table, ntsc, pal };

// Video frames each animation frame of the cartridge is shown (-xtime#,FILE).
inline constexpr int default_frame_time = 8;
inline constexpr int max_frame_time = 255;

// Brightness levels of -l beside 1 ... 255.
inline constexpr int LEVEL_NONE = -1;      // no -l: the stage chooses when it runs
inline constexpr int LEVEL_AUTOMATIC = 0;  // -l0 or -l alone: Otsu's level

// Rows of the fit beside 1 ... 2048 (-y).
inline constexpr int FIT_ROWS_FRAME = -1;  // no -y: the frame's picture lines over the scanlines per row
inline constexpr int FIT_ROWS_ALL = 0;     // -y0: as many rows as the picture's look gives
inline constexpr int max_fit_rows = 2048;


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
    playfield_mode_kind playfield_mode = PLAYFIELD_DOUBLE_MODE;
    std::string name_prefix = "screen_pf";
    std::string name_post = ":";
    int colour_table = COLOUR_TABLE_OFF;  // -t#: a block of one colour value per row
    std::string preview_file;             // -vFILE: a picture of what the console shows; empty: none

    // Tables for a kernel.
    int preset = PRESET_NONE;             // -a#: PRESET_DASM sets statements, indent, height, guard;
                                          // PRESET_BATARI (wherever -a2 stands) the batari Basic text
    bool height_constant = false;         // <name>height = rows before the tables
    bool page_guard = false;              // -s: tables that would cross a page move to the next
    bool padding = false;                 // -z: one 0 entry after each table
    int scanlines_per_row = 1;            // -k#: 1 ... 8 scanlines per picture row
    bool scanlines_given = false;         // -k was given: <name>lines = rows x k is written

    // The artwork stage: runs when one of these is given, or for a picture of more than 256 colours.
    int fit_width = 0;                    // -w#: 20 or 40 (32 with -a2); 0: the picture keeps its size
    int fit_rows = FIT_ROWS_FRAME;        // -y#: the rows fitted into, 1 ... 2048 (31 with -a2); 0: the look's
    int brightness_level = LEVEL_NONE;    // -l#: 1 ... 255; LEVEL_AUTOMATIC for -l0 or -l alone
    dither_kind dithering = dither_kind::none;  // -e#: the number of its kind, 0 ... 3
    bool dithering_given = false;         // -e was given (-e0 as well)
    bool invert = false;                  // -i: the other side is set
    bool background_by_colour = false;    // -g: background is the colours near background_colour
    bool background_colour_given = false; // -gRRGGBB; -g alone: the border's most frequent colour
    std::uint32_t background_colour = 0;  // 0xRRGGBB
    int background_tolerance = 10;        // -gRRGGBB,N: CIEDE2000 within which a pixel is the colour

    bool background_table = false;        // -u: a COLUBK table, one background colour per row
    int frame_rows = 0;                   // -f#: the picture's rows are frames of # rows; 0: one picture
    bool quiet = false;                   // -q: only error and warning lines

    // -x[pal,|ntsc,][time#,]FILE: a 4 KB cartridge of the picture, the display program's.
    std::string cartridge_file;           // empty: none
    cartridge_frame cartridge_standard = cartridge_frame::of_colour_table;
    int frame_time = default_frame_time;  // with frames: 1 ... 255 video frames each
};

// A refused command line: the stop and the values its message shows (a number, two for the
// indent, or a text); stop converted for none.
struct option_refusal {
    run_stop stop = run_stop::converted;
    long long value = 0;
    long long second = 0;
    std::string text;
};

// What the command line gives: the options read, or the refusal the process ends with.
struct parsed_options {
    int status = 0;                  // 0: go on with options; otherwise the exit status
    convert_options_record options;  // the options read, defaults where none was given
    option_refusal refusal;
    bool help = false;               // -h, -H or -?: the usage text, status 1
    std::vector<int> mode_bits_shown;  // every -o value before the refusal, for its line
};

// Reads a decimal value: leading white space, an optional sign, digits up to the first other
// character; no digits gives 0. Values beyond the int range are clamped to it.
int option_decimal(const char* text);

// The value written as binary digits: upper-case hexadecimal with at least two digits, every
// hexadecimal digit replaced by its four binary digits (161 gives "10100001").
std::string binary_digits(unsigned value);

// Parses argv[3] up to the terminating null entry, printing the messages of refused options and
// of -o (not with -q anywhere among them). Returns the options with status 0 to go on, or the exit status the process ends with
// (converter/exit_status.h): 1 help, 2 unknown or malformed option, 10 no values per line,
// 11 unknown playfield mode, 12 unknown colour table, 13 preview file name missing, 15 fit width,
// 16 brightness level, 17 dithering, 18 background colour, 19 preset, 20 scanlines per row,
// 29 frame time of -x;
// once every option is read, with -a1: 21 data indent of 0 or less, 22 a -n name that makes no
// DASM symbol. -a2 counts wherever it stands: with it -w takes 32 only (15), -y 1 ... 31 (23), and
// the options of assembler text (-1 -2 -a1 -c -d -f -k -m -n -o -p -r -s -z) are refused (28).
[[nodiscard]] parsed_options parse_options(char** argv);

// The same in one pass over argv[3] ... that prints nothing: the options, -q wherever it stands
// (also after a refusal), the first refusal, the -o values met before it.
[[nodiscard]] parsed_options read_command_line(char** argv);

// What parse_options prints of a command line read: a "Modebits set" line for each -o (not
// with -q), then the usage text or the refusal's message.
void print_option_lines(const parsed_options& parsed);
