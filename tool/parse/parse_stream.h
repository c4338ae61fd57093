// The in-memory parse stream (a preprocessed key file) and its byte-level reads.
#pragma once

#include <cstdint>

struct parse_stream {
    std::uint32_t size = 0;         // number of bytes of data
    std::uint32_t position = 0;     // index of the next byte to read
    std::uint8_t* data = nullptr;   // the text, not NUL-terminated; line ends are line feeds
};

// Makes a stream of size bytes from std::malloc (data uninitialised); nullptr when memory runs out.
parse_stream* parse_stream_create(std::uint32_t size);

// Frees the stream's data and the stream and empties the pointer; an empty pointer is left alone.
void parse_stream_free(parse_stream*& stream);

// Copies n bytes to destination and advances; returns n, or 0 (nothing copied) when fewer remain.
std::uint32_t stream_read(parse_stream* stream, void* destination, std::uint32_t n);

// Moves the position back by n; returns n, or -1 for no stream or when n is not below the position.
std::int32_t stream_unread(parse_stream* stream, std::uint32_t n);

// Reads one byte, counting columns and lines; returns 0, or PARSE_FILE_END (also left in
// parse_error) at the end of the data, where c is left unchanged.
int read_char(parse_stream* stream, unsigned char& c);

// Reads bytes without counting up to and including the next line feed; returns 0, or
// PARSE_FILE_END when the data ends first. parse_error becomes 0 either way; the caller
// counts the line.
int skip_line(parse_stream* stream);
