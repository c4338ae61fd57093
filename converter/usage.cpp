// The usage text of the converter.
#include "converter/usage.h"

#include <cstdio>

// Keeps the whole usage text as a table of string pieces and sends them in order to standard
// output, then flushes the stream. The text is fixed: no option value or program state enters it,
// so a default changed elsewhere must be changed here by hand as well.
void print_usage()
{
    // After the first piece, a piece starts with its newline instead of ending with one, so a new
    // option line needs a leading "\n" and a lone "\n" makes an empty line between groups. The
    // text therefore ends without a newline after --version. The defaults listed for -o add up to
    // one decimal number: bit 7, bit 5 and one value per line give 128 + 32 + 1 = 161.
    static const char* const pieces[] = {
        "Usage: tarnov <infile> <outfile> [options]\n",
        "\n-h Help",
        "\n-H Help",
        "\n-? Help",
        "\n",
        "\n-1# number of indent spaces before DATA statement (8==default)",
        "\n",
        "\n-2# number of indent spaces after DATA statement (3==default)",
        "\n",
        "\n-b# number of background color (0==default)",
        "\n",
        "\n-c enable comment at output file start (default==disabled)",
        "\n",
        "\n-r insert ORG statements (starting with $fa00) (default==disabled)",
        "\n",
        "\n-dSTRING data statement (default==\"DB\"/\"DW\")",
        "\n",
        "\n-o# Outputmode (decimal number):",
        "\n             : bit 7 set   == binary output (default)",
        "\n             : bit 7 clear == hex output",
        "\n             : bit 6 set   == word output",
        "\n             : bit 6 clear == byte output (default)",
        "\n             : bit 5 set   == upside down output (default)",
        "\n             : bit 5 clear == correct output",
        "\n             : bit 4 not used",
        "\n             : bit 0-3 number of values per line (1==default)",
        "\n",
        "\n-m# Playfield mode (decimal number):",
        "\n             : 1           == PLAYFIELD_MIRROR (only 20 bit used 012012)",
        "\n             : 2           == PLAYFIELD_MIRROR_MODE (playfields 012210)",
        "\n             : 3 (default) == PLAYFIELD_DOUBLE_MODE (playfields 012012)",
        "\n",
        "\n-nSTRING string for pre data name (default==\"screen_pf\")",
        "\n",
        "\n-pSTRING string for post data name (default==\":\")",
        // Options beyond the original set.
        "\n",
        "\n-t# colour table, one colour per row, before the playfield data (decimal number):",
        "\n             : 0 (default) == no colour table",
        "\n             : 1           == NTSC colours",
        "\n             : 2           == PAL colours",
        "\n",
        "\n-vFILE write a preview picture of the playfield (PCX, PNG when FILE ends in .png)",
        "\n",
        "\nTables for your own kernel:",
        "\n-a1 DASM-ready output: .byte/.word, data indent 8, height constant, page guard",
        "\n-s  page guard: a table that would cross a 256-byte page starts on the next page",
        "\n-z  one 0 entry after each table",
        "\n-k# scanlines per picture row, 1 ... 8 (1==default); writes <name>height and <name>lines",
        "\n",
        "\nArtwork of any colours (photos, logos, resized pictures):",
        "\n-w# fit the picture to 20 or 40 pixels wide, rows as the console shows them",
        "\n-l# brightness level 1 ... 255 between set and background; -l or -l0: automatic (Otsu)",
        "\n-e# dithering: 0 none (default), 1 Floyd-Steinberg, 2 Atkinson, 3 ordered (Bayer 4x4)",
        "\n-i  invert which side is set",
        "\n-gRRGGBB background is the colour nearest RRGGBB; -g alone: the border's colour",
        "\n-u  background colour table, one COLUBK value per row (<name>bk)",
        "\n-q  quiet: only error and warning lines",
        "\n--version  program name and version",
    };
    // fputs adds no newline of its own, which the layout of the pieces relies on; puts would
    // double the line breaks. It also takes the text literally, so a percent sign in a piece would
    // need no escaping.
    for (const char* piece : pieces)
        std::fputs(piece, stdout);
    // The last line has no newline, so a line-buffered terminal could hold it back; the flush
    // brings it out before anything the caller writes to another stream.
    std::fflush(stdout);
}
