// The in-memory parse stream (a preprocessed key file) and its byte-level reads.
#pragma once

#include <cstdint>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/parse/char_classes.h"
#include "tool/parse/parser_state.h"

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

// The two byte reads below are inline: the lexer calls them for every byte of a key file.

// Reads one byte, counting columns and lines; returns 0, or PARSE_FILE_END (also left in
// parse_error) at the end of the data, where c is left unchanged.
inline int read_char(parse_stream* stream, unsigned char& c)
{
    ++parse_column;
    if (stream == nullptr || stream->position >= stream->size) {
        parse_error = PARSE_FILE_END;
        return PARSE_FILE_END;
    }
    c = stream->data[stream->position++];
    if (char_is(c, LINE_SEPERATOR)) {
        ++parse_line;
        parse_column = 0;
    }
    return 0;
}

// Reads bytes without counting up to and including the next line feed; returns 0, or
// PARSE_FILE_END when the data ends first. parse_error becomes 0 either way; the caller
// counts the line.
inline int skip_line(parse_stream* stream)
{
    static_assert(char_classes_detail::only_line_feed_separates_lines(),
                  "the line end is found with memchr for a line feed");
    parse_error = 0;
    if (stream == nullptr || stream->position >= stream->size)
        return PARSE_FILE_END;
    const std::uint8_t* from = stream->data + stream->position;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(from, '\n', stream->size - stream->position));
    if (end == nullptr) {
        stream->position = stream->size;
        return PARSE_FILE_END;
    }
    stream->position = static_cast<std::uint32_t>(end - stream->data) + 1;
    return 0;
}
