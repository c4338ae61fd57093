// Buffered file streams: one 64 KB buffer per stream, used for reading ahead or collecting writes.
#include "tool/file/file_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos_files.h"
#include "tool/core/error_codes.h"
#include "tool/file/file_exists.h"

file_stream_state_record file_stream_state;

void file_stream_reset()
{
    file_stream_state = file_stream_state_record{};
    file_error = 0;
}

namespace {

bool writable(const file_stream& s)
{
    const int access = s.flags & dos_o_access_mask;
    return access == dos_o_wronly || access == dos_o_rdwr;
}

// Writes the bytes waiting in the buffer and empties it. A buffer of read-ahead data is never
// written back: in a read-write stream it holds what the file already contains.
void flush(file_stream& s)
{
    if (s.holds_writes && writable(s) && s.count > 0)
        dos_write(s.handle, s.buffer, static_cast<std::uint32_t>(s.count));
    s.count = 0;
    s.position = 0;
    s.holds_writes = 0;
}

// File offset of the next byte the caller reads or writes, or -1 when the handle cannot say.
std::int64_t logical_offset(const file_stream& s)
{
    const std::int64_t handle_offset = dos_seek(s.handle, 0, dos_seek_cur);
    if (handle_offset < 0)
        return -1;
    if (s.holds_writes)
        return handle_offset + s.count;
    return handle_offset - s.count + s.position;
}

// Flushes and moves the handle to target; the buffer is empty afterwards whatever the outcome.
std::int64_t move_to(file_stream& s, std::int64_t target, int error_code)
{
    flush(s);
    s.at_end = 0;
    const std::int64_t result = target < 0 ? -1 : dos_seek(s.handle, target, dos_seek_set);
    if (result < 0) {
        file_error = error_code;
        return -1;
    }
    return result;
}

}  // namespace

file_stream* stream_open(const char* name, int flags)
{
    int handle;
    if (flags & dos_o_creat) {
        // The new file is writable when the stream may write; DOS files are always readable.
        const int access = flags & dos_o_access_mask;
        int permission = 0;
        if (access == dos_o_wronly || access == dos_o_rdwr)
            permission |= dos_s_iwrite;
        if (access == dos_o_rdwr)
            permission |= dos_s_iread;
        handle = dos_open(name, flags, permission);
    } else {
        handle = dos_open(name, flags, 0);
    }
    if (handle < 0) {
        file_error = FILE_OPEN_ERROR;
        return nullptr;
    }
    file_stream* s = file_stream_state.allocation_fails ? nullptr : new (std::nothrow) file_stream;
    if (s == nullptr) {
        dos_close(handle);
        file_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    s->handle = handle;
    s->flags = flags;
    s->position = 0;
    s->at_end = 0;
    s->count = 0;
    s->holds_writes = 0;
    file_error = 0;
    return s;
}

file_stream* stream_close(file_stream* stream)
{
    file_error = 0;
    if (stream == nullptr)
        return nullptr;
    flush(*stream);
    dos_close(stream->handle);
    delete stream;
    return nullptr;
}

std::int32_t stream_read(file_stream* stream, void* destination, std::int32_t n)
{
    file_stream& s = *stream;
    file_error = 0;
    if (n <= 0)
        return 0;
    if (s.holds_writes)
        flush(s);  // a read-write stream turns from writing to reading
    auto* out = static_cast<std::uint8_t*>(destination);
    if (static_cast<std::int64_t>(s.position) + n <= s.count) {
        std::memcpy(out, s.buffer + s.position, static_cast<std::size_t>(n));
        s.position += n;
        return n;
    }
    // What the buffer still holds, then the rest straight from the file, then read ahead.
    const std::int32_t held = s.count - s.position;
    if (held > 0)
        std::memcpy(out, s.buffer + s.position, static_cast<std::size_t>(held));
    const int direct = dos_read(s.handle, out + held, static_cast<std::uint32_t>(n - held));
    const int refill = dos_read(s.handle, s.buffer, stream_buffer_size);
    s.count = std::max(refill, 0);
    s.at_end = s.count < stream_buffer_size ? 1 : 0;
    s.position = 0;
    return held + std::max(direct, 0);
}

std::int32_t stream_write(file_stream* stream, const void* source, std::int32_t n)
{
    file_stream& s = *stream;
    file_error = 0;
    if (n <= 0 || !writable(s))
        return 0;  // a read-only stream accepts nothing instead of dropping the bytes later
    if (!s.holds_writes && s.count > 0) {
        // A read-write stream turns from reading to writing: drop the read-ahead data and put
        // the handle where the reader stopped, so the bytes land there.
        const std::int64_t offset = logical_offset(s);
        s.count = 0;
        s.position = 0;
        if (offset >= 0)
            dos_seek(s.handle, offset, dos_seek_set);
    }
    const auto* in = static_cast<const std::uint8_t*>(source);
    if (n <= stream_buffer_size - s.count) {
        std::memcpy(s.buffer + s.count, in, static_cast<std::size_t>(n));
        s.count += n;
        s.holds_writes = 1;
        return n;
    }
    flush(s);
    const int written = dos_write(s.handle, in, static_cast<std::uint32_t>(n));
    // Only the new bytes the file took count as accepted; the flushed ones were accepted before.
    return std::clamp(written, 0, n);
}

std::int64_t stream_rewind(file_stream* stream, std::int32_t n)
{
    file_error = 0;
    if (stream == nullptr) {
        file_error = FILE_NO_HANDLE;
        return -1;
    }
    file_stream& s = *stream;
    if (!s.holds_writes && n >= 0 && n <= s.position) {
        s.position -= n;
        return n;
    }
    const std::int64_t offset = logical_offset(s);
    return move_to(s, offset < 0 ? -1 : offset - n, FILE_REWIND_ERROR);
}

std::int64_t stream_forward(file_stream* stream, std::int32_t n)
{
    file_error = 0;
    if (stream == nullptr) {
        file_error = FILE_NO_HANDLE;
        return -1;
    }
    file_stream& s = *stream;
    if (!s.holds_writes && n >= 0 && static_cast<std::int64_t>(s.position) + n <= s.count) {
        s.position += n;
        return n;
    }
    const std::int64_t offset = logical_offset(s);
    return move_to(s, offset < 0 ? -1 : offset + n, FILE_FORWARD_ERROR);
}

int stream_to_start(file_stream* stream)
{
    file_error = 0;
    if (stream == nullptr) {
        file_error = FILE_NO_HANDLE;
        return 1;
    }
    move_to(*stream, 0, FILE_REWIND_ERROR);
    return 0;
}

int stream_to_end(file_stream* stream)
{
    file_error = 0;
    if (stream == nullptr) {
        file_error = FILE_NO_HANDLE;
        return 1;
    }
    file_stream& s = *stream;
    flush(s);
    if (dos_seek(s.handle, 0, dos_seek_end) < 0)
        file_error = FILE_FORWARD_ERROR;
    s.at_end = 1;
    return 0;
}
