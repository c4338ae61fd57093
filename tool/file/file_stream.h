// Buffered file streams over a low-level handle, with a 64 KB buffer for reading ahead or for
// collecting writes. Every operation sets file_error (tool/file/file_exists.h), 0 on success.
#pragma once

#include <cstdint>

inline constexpr std::int32_t stream_buffer_size = 65536;

struct file_stream {
    std::int32_t handle = -1;                 // low-level handle (platform/dos_files.h)
    std::uint8_t buffer[stream_buffer_size];  // read-ahead data or data waiting to be written
    std::int32_t flags = 0;                   // the open flags the stream was opened with
    std::int32_t position = 0;                // reading: index of the next byte to deliver
    std::int32_t at_end = 0;                  // 1 after a short refill or stream_to_end
    std::int32_t count = 0;                   // reading: bytes from the last refill; writing: bytes waiting
    // 1 while count bytes wait to be written, 0 while the buffer holds read-ahead data. A
    // read-write stream uses the buffer in one direction at a time and switches on demand.
    std::int32_t holds_writes = 0;
};

// State of the stream module beside file_error.
struct file_stream_state_record {
    bool allocation_fails = false;  // test hook: allocating a record fails as if the heap were full
};

extern file_stream_state_record file_stream_state;

// Puts file_error and the stream module's state back to their initial values (tests).
void file_stream_reset();

// Opens a stream with the flags of dos_open; returns it, or null with file_error
// FILE_OPEN_ERROR (open failed) or GENERIC_MEMORY_NOT_AVAILABLE (no memory for the record).
[[nodiscard]] file_stream* stream_open(const char* name, int flags);
// Flushes, closes the handle and frees the record; accepts null. Always returns null.
file_stream* stream_close(file_stream* stream);
// Delivers up to n bytes into destination; returns the bytes delivered.
std::int32_t stream_read(file_stream* stream, void* destination, std::int32_t n);
// Accepts n bytes for writing; returns the bytes accepted.
std::int32_t stream_write(file_stream* stream, const void* source, std::int32_t n);
// Moves the read position back by n bytes. Returns n when the buffer covered the move, else
// the new file offset; -1 with FILE_NO_HANDLE (no stream) or FILE_REWIND_ERROR (move failed).
std::int64_t stream_rewind(file_stream* stream, std::int32_t n);
// Moves the read position forward by n bytes. Returns n when the buffer covered the move, else
// the new file offset; -1 with FILE_NO_HANDLE (no stream) or FILE_FORWARD_ERROR (move failed).
std::int64_t stream_forward(file_stream* stream, std::int32_t n);
// Moves to the start of the file; returns 0, or 1 with FILE_NO_HANDLE for no stream.
int stream_to_start(file_stream* stream);
// Moves to the end of the file; returns 0, or 1 with FILE_NO_HANDLE for no stream.
int stream_to_end(file_stream* stream);
