// Assembler source writer: the playfield buffer as ORG, label and DB/DW data lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Writes the blocks of layout in its order from the playfield buffer, which holds height rows of
// layout.stride bytes; the colour table block, when layout has it, takes the height values of
// colours, the background table block those of backgrounds. Returns false when a write failed.
bool write_source(source_output& out, const convert_options_record& options, const playfield_layout& layout,
                  const std::uint8_t* playfield, int height, const std::uint8_t* colours = nullptr,
                  const std::uint8_t* backgrounds = nullptr);
