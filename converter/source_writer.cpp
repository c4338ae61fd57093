// Assembler source writer: the playfield buffer as ORG, label and DB/DW data lines.
#include "converter/source_writer.h"

#include <cstdio>
#include <vector>

#include "converter/playfield_blocks.h"

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_value(std::string& line, unsigned value, bool word, bool binary)
{
    char text[17];
    std::size_t length = 0;
    if (binary) {
        text[length++] = '%';
        for (int bit = word ? 15 : 7; bit >= 0; --bit)
            text[length++] = (value >> bit) & 1 ? '1' : '0';
    } else {
        // "$%02x" of a byte, "$%04x" of a word: lower-case digits.
        text[length++] = '$';
        for (int shift = word ? 12 : 4; shift >= 0; shift -= 4)
            text[length++] = hex_digits[(value >> shift) & 15];
    }
    line.append(text, length);
}

}  // namespace

bool write_line(source_output& out, const std::string& line)
{
    if (out.failed)
        return false;
    if (std::fwrite(line.data(), 1, line.size(), out.file) != line.size())
        out.failed = true;
    return !out.failed;
}

bool write_source(source_output& out, const convert_options_record& options,
                  const std::uint8_t* playfield, int stride, int height,
                  const std::uint8_t* colours)
{
    const int bits = options.mode_bits & 255;
    const bool binary = (bits & MODE_BINARY) != 0;
    const bool word = (bits & MODE_WORD) != 0;
    const bool upside_down = (bits & MODE_UPSIDE_DOWN) != 0;
    const int per_line = bits & MODE_VALUES_PER_LINE;
    const playfield_layout layout = playfield_layout_for(stride, options.playfield_mode,
                                                         options.colour_table != COLOUR_TABLE_OFF);
    const std::string before(options.indent_before > 0 ? static_cast<std::size_t>(options.indent_before) : 0, ' ');
    const std::string after(options.indent_after > 0 ? static_cast<std::size_t>(options.indent_after) : 0, ' ');
    const std::string statement_start = before + options.data_statement + after;

    // Rows in output order: top down for correct output, bottom up for upside down output.
    std::vector<int> order;
    order.reserve(height > 0 ? static_cast<std::size_t>(height) : 0);
    for (int i = 0; i < height; ++i)
        order.push_back(upside_down ? height - 1 - i : i);

    std::string line;
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        if (options.org) {
            char org_line[16];
            std::snprintf(org_line, sizeof org_line, "ORG $%04x\n", static_cast<unsigned>(block.org));
            write_line(out, before + org_line);
        }
        write_line(out, label_text(options, block.suffix));

        const auto byte_of = [&](int row) {
            if (block.row_byte == colour_column)
                return colours[row];
            return playfield[static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) +
                             static_cast<std::size_t>(block.row_byte)];
        };
        std::size_t next = 0;
        while (next < order.size()) {
            line = statement_start;
            for (int v = 0; v < per_line && next < order.size(); ++v) {
                if (v > 0)
                    line += ", ";
                unsigned value = byte_of(order[next++]);
                // In word output the next row visited gives the high byte; the last value of
                // a block with an odd number of rows has no second row and gets a high byte of 0.
                if (word && next < order.size())
                    value |= static_cast<unsigned>(byte_of(order[next++])) << 8;
                append_value(line, value, word, binary);
            }
            line += '\n';
            write_line(out, line);
        }
    }
    return !out.failed;
}
