// Lines and blocks through the stdio buffer: the block forms of getc_unlocked and putc_unlocked.
#include "tool/file/stdio_blocks.h"

#include <cstring>

namespace {

// What the stream's buffer holds for reading and has room for writing. glibc's getc_unlocked
// and putc_unlocked work on these pointers directly; copying whole runs between them is what
// those macros do byte by byte. Elsewhere the buffer is not reached into and the per-byte
// calls do all the work.
struct buffer_window {
    char* from;
    std::size_t bytes;
};

#ifdef __GLIBC__
buffer_window readable(std::FILE* file)
{
    char* from = file->_IO_read_ptr;
    char* end = file->_IO_read_end;
    return {from, from != nullptr && end > from ? static_cast<std::size_t>(end - from) : 0};
}

void consume(std::FILE* file, std::size_t bytes)
{
    file->_IO_read_ptr += bytes;
}

buffer_window writable(std::FILE* file)
{
    char* to = file->_IO_write_ptr;
    char* end = file->_IO_write_end;
    return {to, to != nullptr && end > to ? static_cast<std::size_t>(end - to) : 0};
}

void produce(std::FILE* file, std::size_t bytes)
{
    file->_IO_write_ptr += bytes;
}

std::size_t write_through(std::FILE* file, const char* data, std::size_t length)
{
    return fwrite_unlocked(data, 1, length, file);
}

std::size_t read_through(std::FILE* file, void* out, std::size_t length)
{
    return fread_unlocked(out, 1, length, file);
}
#else
buffer_window readable(std::FILE*) { return {nullptr, 0}; }
void consume(std::FILE*, std::size_t) {}
buffer_window writable(std::FILE*) { return {nullptr, 0}; }
void produce(std::FILE*, std::size_t) {}

std::size_t write_through(std::FILE* file, const char* data, std::size_t length)
{
    return std::fwrite(data, 1, length, file);
}

std::size_t read_through(std::FILE* file, void* out, std::size_t length)
{
    return std::fread(out, 1, length, file);
}
#endif

}  // namespace

std::size_t read_line_piece(std::FILE* file, char* out, std::size_t max)
{
    std::size_t length = 0;
    while (length < max) {
        const buffer_window ready = readable(file);
        if (ready.bytes > 0) {
            std::size_t n = ready.bytes < max - length ? ready.bytes : max - length;
            const void* line_end = std::memchr(ready.from, '\n', n);
            if (line_end != nullptr)
                n = static_cast<std::size_t>(static_cast<const char*>(line_end) - ready.from) + 1;
            std::memcpy(out + length, ready.from, n);
            consume(file, n);
            length += n;
            if (line_end != nullptr)
                break;
            continue;
        }
        // An empty buffer is refilled by the byte read (or the file has ended).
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
    const buffer_window ready = readable(file);
    if (length <= ready.bytes) {
        if (length > 0)
            std::memcpy(out, ready.from, length);
        consume(file, length);
        return length;
    }
    return read_through(file, out, length);
}

bool write_block(std::FILE* file, const char* data, std::size_t length)
{
    const buffer_window room = writable(file);
    if (length <= room.bytes) {
        if (length > 0)
            std::memcpy(room.from, data, length);
        produce(file, length);
        return true;
    }
    return write_through(file, data, length) == length;
}
