// Assembler source writer: the playfield buffer as ORG, label and DB/DW data lines.
#include "converter/source_writer.h"

#include <vector>

namespace {

// ORG line texts of the six blocks: each block starts its own 256-byte page from $fa00 on.
const char* const org_lines[6] = {"ORG $fa00\n", "ORG $fb00\n", "ORG $fc00\n",
                                  "ORG $fd00\n", "ORG $fe00\n", "ORG $ff00\n"};

// Index into convert_options.labels ("0a", "1a", "2a", "0b", "1b", "2b") of each block: the
// label always names the register whose bytes follow.
int label_index(int block, int playfield_mode)
{
    if (block < 3)
        return block;
    if (block == 4)
        return 4;  // "1b"
    const bool mirror = playfield_mode == PLAYFIELD_MIRROR_MODE;
    if (block == 3)
        return mirror ? 5 : 3;  // PF2 right in mode 2, PF0 right in mode 3
    return mirror ? 3 : 5;      // block 6: PF0 right in mode 2, PF2 right in mode 3
}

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
                  const std::uint8_t* playfield, int stride, int height)
{
    const int bits = options.mode_bits & 255;
    const bool binary = (bits & MODE_BINARY) != 0;
    const bool word = (bits & MODE_WORD) != 0;
    const bool upside_down = (bits & MODE_UPSIDE_DOWN) != 0;
    const int per_line = bits & MODE_VALUES_PER_LINE;
    const int blocks = stride == 6 ? 6 : 3;
    const std::string before(options.indent_before > 0 ? static_cast<std::size_t>(options.indent_before) : 0, ' ');
    const std::string after(options.indent_after > 0 ? static_cast<std::size_t>(options.indent_after) : 0, ' ');
    const std::string statement_start = before + options.data_statement + after;

    // Rows in output order: top down for correct output, bottom up for upside down output.
    std::vector<int> order;
    order.reserve(height > 0 ? static_cast<std::size_t>(height) : 0);
    for (int i = 0; i < height; ++i)
        order.push_back(upside_down ? height - 1 - i : i);

    std::string line;
    for (int block = 0; block < blocks; ++block) {
        if (options.org)
            write_line(out, before + org_lines[block]);
        write_line(out, options.labels[label_index(block, options.playfield_mode)]);

        const auto byte_of = [&](int row) {
            return playfield[static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) +
                             static_cast<std::size_t>(block)];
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
