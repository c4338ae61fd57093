// The usage text of the converter.
#include "converter/usage.h"

#include <cstdio>

void print_usage()
{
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
    };
    for (const char* piece : pieces)
        std::fputs(piece, stdout);
    std::fflush(stdout);
}
