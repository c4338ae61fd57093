// batari Basic's playfield text: comment lines, then the playfield:, pfcolors: and bkcolors: blocks.
#include "converter/batari_source.h"

#include <cstdio>

namespace {

// A block of one $XX value a row.
bool write_value_block(source_output& out, const char* header, const std::vector<std::uint8_t>& values)
{
    write_line(out, header);
    for (const std::uint8_t value : values) {
        char line[8];
        std::snprintf(line, sizeof line, "$%02X\n", static_cast<unsigned>(value));
        write_line(out, line);
    }
    return write_line(out, "end\n");
}

}  // namespace

int batari_first_column(int width)
{
    return width > batari_columns ? (width - batari_columns) / 2 : 0;
}

bool write_batari_source(source_output& out, const batari_playfield& playfield)
{
    // Comments are indented (in column 0 a word is a label), and none may stand inside a block.
    write_line(out, " rem batari Basic playfield from tarnov: " + std::to_string(playfield.rows) + " rows of " +
                        std::to_string(batari_columns) + " columns\n");
    // bkcolors: is the DPC+ kernel's, which draws pfcolors: itself: the standard kernel's
    // option beside it makes bB 1.9's program fail to assemble.
    if (!playfield.colours.empty() && playfield.backgrounds.empty())
        write_line(out, " rem the program needs: set kernel_options pfcolors\n");
    if (!playfield.backgrounds.empty()) {
        write_line(out, " rem the program needs: set kernel DPC+\n");
        write_line(out, " rem DPC+ draws pfcolors: by itself and runs the program from bank 2 on\n");
    }
    if (playfield.pal)
        write_line(out, " rem the program needs: set tv pal\n");
    if (playfield.rows > batari_standard_rows) {
        write_line(out, " rem the program needs: set romsize 8kSC\n");
        write_line(out, " rem the program needs: const pfres = " + std::to_string(playfield.rows + 1) + "\n");
    }
    write_line(out, " playfield:\n");
    std::string line(batari_columns + 1, '\n');
    for (int y = 0; y < playfield.rows; ++y) {
        for (int x = 0; x < batari_columns; ++x)
            line[static_cast<std::size_t>(x)] =
                playfield.cells[static_cast<std::size_t>(y) * batari_columns + static_cast<std::size_t>(x)] ? 'X' : '.';
        write_line(out, line);
    }
    write_line(out, "end\n");
    if (!playfield.colours.empty())
        write_value_block(out, " pfcolors:\n", playfield.colours);
    if (!playfield.backgrounds.empty())
        write_value_block(out, " bkcolors:\n", playfield.backgrounds);
    return !out.failed;
}

std::string batari_rows_notice(int rows)
{
    if (rows <= batari_standard_rows)
        return "";
    return std::to_string(rows) + " rows, more than batari Basic's " + std::to_string(batari_standard_rows) +
           " standard rows: the program needs const pfres = " + std::to_string(rows + 1) + " and set romsize 8kSC";
}
