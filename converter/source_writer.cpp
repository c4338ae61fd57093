// Assembler source writer: the playfield buffer as ORG, label and DB/DW data lines.
#include "converter/source_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "converter/byte_digits.h"

namespace {

char* put(char* at, const std::string& text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* put_spaces(char* at, std::size_t count)
{
    std::memset(at, ' ', count);
    return at + count;
}

// The digits of one byte: two lower-case hexadecimal or eight binary digits.
template <bool binary>
char* put_digits(char* at, unsigned value)
{
    if constexpr (binary) {
        std::memcpy(at, byte_binary_digits[value & 255].data(), 8);
        return at + 8;
    } else {
        std::memcpy(at, byte_hex_digits[value & 255].data(), 2);
        return at + 2;
    }
}

// The data lines of one block. line holds the indent, statement and indent in its first
// statement_length characters and room for per_line values behind them.
struct data_lines {
    char* line = nullptr;
    std::size_t statement_length = 0;
    int per_line = 1;
};

// Writes the values of rows bytes, source[offset], source[offset + advance], ..., as data lines
// of up to per_line values; word and binary choose the value text, so the loop carries no
// tests of the format.
template <bool word, bool binary>
void write_data_lines(source_output& out, const data_lines& lines, const std::uint8_t* source,
                      std::ptrdiff_t offset, std::ptrdiff_t advance, std::size_t rows)
{
    char* const values = lines.line + lines.statement_length;
    std::size_t left = rows;
    while (left > 0) {
        char* at = values;
        for (int room = lines.per_line;;) {
            *at++ = binary ? '%' : '$';
            const unsigned low = source[offset];
            offset += advance;
            --left;
            if constexpr (word) {
                // The next row visited gives the high byte; the last value of a block with an
                // odd number of rows has no second row and gets a high byte of 0.
                unsigned high = 0;
                if (left > 0) {
                    high = source[offset];
                    offset += advance;
                    --left;
                }
                at = put_digits<binary>(at, high);
            }
            at = put_digits<binary>(at, low);
            if (--room == 0 || left == 0)
                break;
            std::memcpy(at, ", ", 2);
            at += 2;
        }
        *at++ = '\n';
        write_line(out, {lines.line, static_cast<std::size_t>(at - lines.line)});
    }
}

// The lines before a table of bytes bytes, indented by before spaces (at least one: DASM reads a
// statement in column 0 as a label). A table that fits a page moves to the next one only when
// it would cross; a longer one cannot avoid crossing and starts on a page.
std::string page_guard_lines(std::size_t before, std::size_t bytes)
{
    const std::string indent(before > 0 ? before : 1, ' ');
    const std::string align = indent + "ALIGN " + std::to_string(page_bytes) + "\n";
    if (bytes > page_bytes)
        return align;
    return indent + "IF >. != >(. + " + std::to_string(bytes) + " - 1)\n" + align + indent + "ENDIF\n";
}

}  // namespace

int first_equal_frame(const playfield_layout& layout, const std::uint8_t* playfield, const std::uint8_t* colours,
                      const std::uint8_t* backgrounds, std::size_t rows, int frame)
{
    const std::size_t stride = static_cast<std::size_t>(layout.stride);
    const auto same = [rows](const std::uint8_t* values, std::size_t width, int a, int b) {
        return values == nullptr ||
               std::memcmp(values + static_cast<std::size_t>(a) * rows * width,
                           values + static_cast<std::size_t>(b) * rows * width, rows * width) == 0;
    };
    for (int earlier = 0; earlier < frame; ++earlier)
        if (same(playfield, stride, earlier, frame) && same(colours, 1, earlier, frame) &&
            same(backgrounds, 1, earlier, frame))
            return earlier;
    return frame;
}

std::string label_text(const convert_options_record& options, const char* suffix)
{
    return options.name_prefix + suffix + options.name_post + "\n";
}

const std::string& data_statement(const convert_options_record& options)
{
    return (options.mode_bits & MODE_WORD) != 0 ? options.word_statement : options.byte_statement;
}

std::size_t table_bytes(const convert_options_record& options, int height)
{
    const bool word = (options.mode_bits & MODE_WORD) != 0;
    const std::size_t rows = height > 0 ? static_cast<std::size_t>(height) : 0;
    const std::size_t values = (word ? (rows + 1) / 2 : rows) + (options.padding ? 1 : 0);
    return values * (word ? 2 : 1);
}

namespace {

// The pointer tables of frames: for each block the low bytes (<label) of its frames' labels,
// then the high bytes (>label), per_line of them a line in the byte statement, each table
// guarded as the frame tables are.
void write_pointer_tables(source_output& out, const convert_options_record& options, const playfield_layout& layout,
                          int frames, std::size_t before, std::size_t after)
{
    const int bits = options.mode_bits & 255;
    const int per_line = std::max(1, bits & MODE_VALUES_PER_LINE);
    const std::string statement = std::string(before, ' ') + options.byte_statement + std::string(after, ' ');
    const std::string guard = options.page_guard ? page_guard_lines(before, static_cast<std::size_t>(frames))
                                                 : std::string();
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        for (const char* half : {"_lo", "_hi"}) {
            if (!guard.empty())
                write_line(out, guard);
            write_line(out, label_text(options, (std::string(block.suffix) + half).c_str()));
            const char byte = half[1] == 'l' ? '<' : '>';
            std::string line;
            for (int frame = 0; frame < frames; ++frame) {
                line += (line.empty() ? statement : std::string(", ")) + byte + options.name_prefix + block.suffix +
                        "_" + std::to_string(frame);
                if ((frame + 1) % per_line == 0 || frame + 1 == frames) {
                    write_line(out, line + "\n");
                    line.clear();
                }
            }
        }
    }
}


}  // namespace

bool write_source(source_output& out, const convert_options_record& options, const playfield_layout& layout,
                  const std::uint8_t* playfield, int height, const std::uint8_t* colours,
                  const std::uint8_t* backgrounds, int frames)
{
    const int bits = options.mode_bits & 255;
    const bool binary = (bits & MODE_BINARY) != 0;
    const bool word = (bits & MODE_WORD) != 0;
    const bool upside_down = (bits & MODE_UPSIDE_DOWN) != 0;
    const int per_line = bits & MODE_VALUES_PER_LINE;
    const std::size_t before = options.indent_before > 0 ? static_cast<std::size_t>(options.indent_before) : 0;
    const std::size_t after = options.indent_after > 0 ? static_cast<std::size_t>(options.indent_after) : 0;
    const std::size_t all_rows = height > 0 ? static_cast<std::size_t>(height) : 0;
    const int frame_count = frames > 0 ? frames : 1;
    // The rows of one frame (of the picture, without frames).
    const std::size_t rows = all_rows / static_cast<std::size_t>(frame_count);

    // Every data line is assembled in one buffer made once for the longest line these options
    // give: the indents and the statement are bounded, so is the buffer. The data lines start
    // with the same indent, statement and indent, which stay in the buffer.
    const std::string& statement = data_statement(options);
    const std::size_t statement_length = before + statement.size() + after;
    const std::size_t value_length = 1 + (word ? 2 : 1) * (binary ? 8 : 2);
    const std::size_t data_capacity =
        statement_length + static_cast<std::size_t>(per_line) * (value_length + 2) + 1;
    const std::unique_ptr<char[]> buffer(new char[data_capacity]);
    char* const data_line = buffer.get();
    put_spaces(put(put_spaces(data_line, before), statement), after);
    const data_lines lines{data_line, statement_length, per_line};
    const auto write_block_lines = word ? (binary ? write_data_lines<true, true> : write_data_lines<true, false>)
                                        : (binary ? write_data_lines<false, true> : write_data_lines<false, false>);

    if (frames > 0)
        write_line(out, options.name_prefix + "frames = " + std::to_string(frames) + "\n");
    if (options.height_constant) {
        write_line(out, options.name_prefix + "height = " + std::to_string(rows) + "\n");
        if (options.scanlines_given)
            write_line(out, options.name_prefix + "lines = " +
                                std::to_string(rows * static_cast<std::size_t>(options.scanlines_per_row)) + "\n");
    }
    // ORG lines put every table on a page of its own: the guard has nothing to do there.
    const std::string guard = options.page_guard && !options.org
                                  ? page_guard_lines(before, table_bytes(options, static_cast<int>(rows)))
                                  : std::string();
    static constexpr std::uint8_t zero_entry = 0;

    for (int frame = 0; frame < frame_count; ++frame) {
        const std::string frame_suffix = frames > 0 ? "_" + std::to_string(frame) : std::string();
        const int equal = frames > 0 ? first_equal_frame(layout, playfield, colours, backgrounds, rows, frame) : frame;
        for (int b = 0; b < layout.count; ++b) {
            const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
            if (equal != frame) {
                // One copy in ROM: the labels of an equal frame are the earlier frame's.
                write_line(out, options.name_prefix + block.suffix + frame_suffix + " = " + options.name_prefix +
                                    block.suffix + "_" + std::to_string(equal) + "\n");
                continue;
            }
            if (!guard.empty())
                write_line(out, guard);
            if (options.org) {
                char org_text[16];
                const int length =
                    std::snprintf(org_text, sizeof org_text, "ORG $%04x\n", static_cast<unsigned>(block.org));
                std::string org_line(before, ' ');
                org_line.append(org_text, static_cast<std::size_t>(length));
                write_line(out, org_line);
            }
            write_line(out, label_text(options, (block.suffix + frame_suffix).c_str()));

            // The block's bytes lie step bytes apart from first on; they are visited top down for
            // correct output, bottom up for upside down output.
            const bool colour_block = block.row_byte == colour_column || block.row_byte == background_column;
            const std::uint8_t* const source = block.row_byte == colour_column
                                                   ? colours
                                                   : (block.row_byte == background_column ? backgrounds : playfield);
            const auto step = static_cast<std::ptrdiff_t>(colour_block ? 1 : layout.stride);
            const auto first = static_cast<std::ptrdiff_t>(colour_block ? 0 : block.row_byte) +
                               static_cast<std::ptrdiff_t>(static_cast<std::size_t>(frame) * rows) * step;
            std::ptrdiff_t offset = upside_down ? first + (static_cast<std::ptrdiff_t>(rows) - 1) * step : first;
            const std::ptrdiff_t advance = upside_down ? -step : step;
            write_block_lines(out, lines, source, offset, advance, rows);
            // One value of 0 after the table, on a line of its own; in word output its high byte
            // is 0 as well.
            if (options.padding)
                write_block_lines(out, lines, &zero_entry, 0, 0, 1);
        }
    }
    if (frames > 0)
        write_pointer_tables(out, options, layout, frames, before, after);
    return !out.failed;
}
