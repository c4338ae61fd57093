// Assembler source writer: the playfield buffer as ORG, label and DB/DW data lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/options.h"
#include "converter/playfield_blocks.h"
#include "tool/file/stdio_blocks.h"

// The output stream and whether any write to it has failed so far.
struct source_output {
    std::FILE* file = nullptr;
    bool failed = false;
};

// Writes one line with one write call of its exact length; after a failure nothing more is
// written. Returns false once any write has failed. Inline, as it runs once per output line.
inline bool write_line(source_output& out, std::string_view line)
{
    if (out.failed)
        return false;
    // One write call of the line: copied straight into the stream's buffer while it has room.
    if (!write_block(out.file, line.data(), line.size()))
        out.failed = true;
    return !out.failed;
}

// The first frame before frame whose rows (rows a frame, layout.stride bytes a row, and one
// colour and background value a row where there are such tables) are frame's in every block,
// or frame itself: the source sets an equal frame's labels to that one's, the cartridge keeps
// one copy.
int first_equal_frame(const playfield_layout& layout, const std::uint8_t* playfield, const std::uint8_t* colours,
                      const std::uint8_t* backgrounds, std::size_t rows, int frame);

// A label line: name_prefix + suffix + name_post + "\n".
std::string label_text(const convert_options_record& options, const char* suffix);

// The data statement: word_statement when mode_bits has the word bit, else byte_statement.
const std::string& data_statement(const convert_options_record& options);

// Bytes of each table the writer makes for height rows with these options: a byte or a word per
// value (a word holds two rows), and with padding one 0 value more.
std::size_t table_bytes(const convert_options_record& options, int height);

// Largest table the page guard keeps within one page.
inline constexpr std::size_t page_bytes = 256;

// Writes the blocks of layout in its order from the playfield buffer, which holds height rows of
// layout.stride bytes; the colour table block, when layout has it, takes the height values of
// colours, the background table block those of backgrounds. With the height constant
// (options.height_constant) the lines <name>height = height and, when -k was given,
// <name>lines = height x scanlines per row come first; with the page guard (options.page_guard,
// not with ORG lines) each table is preceded by the lines that move it to the next page when it
// would cross one (or start it on a page when it is longer than one); with padding a 0 value
// follows each table. Returns false when a write failed.
//
// Frames (frames 1 or more; 0: one picture): the height rows are frames of height / frames rows,
// stacked from the top. <name>frames = frames comes first, the height constant counts one
// frame's rows, and each frame k writes every block with the label suffix "_k" (screen_pf0a_2:);
// a frame equal to an earlier one writes, instead, one line per block that sets its labels equal
// to the earlier frame's (screen_pf0a_3 = screen_pf0a_1). Then each block has a pair of pointer
// tables, <name><block>_lo and _hi, of the low and high bytes of its frames' labels (<label,
// >label), in the byte statement (a pointer is a byte, in word output as well).
bool write_source(source_output& out, const convert_options_record& options, const playfield_layout& layout,
                  const std::uint8_t* playfield, int height, const std::uint8_t* colours = nullptr,
                  const std::uint8_t* backgrounds = nullptr, int frames = 0);
