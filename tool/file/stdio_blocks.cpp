// Lines and blocks through a stdio stream with the unlocked calls: the stream is never shared
// between threads, so the per-call lock buys nothing.
#include "tool/file/stdio_blocks.h"

#include <stdio.h>

std::size_t read_line_piece(std::FILE* file, char* out, std::size_t max)
{
    std::size_t length = 0;
    while (length < max) {
        const int c = getc_unlocked(file);
        if (c == EOF)
            break;
        out[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return length;
}

std::size_t read_block(std::FILE* file, void* out, std::size_t length)
{
    return fread_unlocked(out, 1, length, file);
}

bool write_block(std::FILE* file, const char* data, std::size_t length)
{
    return fwrite_unlocked(data, 1, length, file) == length;
}
