// The parse stream and its byte-level reads.
#include "tool/parse/parse_stream.h"

#include <cstdlib>
#include <cstring>


// Keeps a text in one heap record with a separate data block; block reads and steps back share its
// position, and both blocks are freed together.
parse_stream* parse_stream_create(std::uint32_t size)
{
    auto* stream = static_cast<parse_stream*>(std::malloc(sizeof(parse_stream)));
    if (stream == nullptr)
        return nullptr;
    // One byte more than asked, so that an empty stream still owns a block.
    auto* data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (data == nullptr) {
        std::free(stream);
        return nullptr;
    }
    // malloc runs no member initialisers, so each field is set here.
    stream->size = size;
    stream->position = 0;
    stream->data = data;
    return stream;
}

void parse_stream_free(parse_stream*& stream)
{
    if (stream == nullptr)
        return;
    std::free(stream->data);
    std::free(stream);
    stream = nullptr;
}

std::uint32_t stream_read(parse_stream* stream, void* destination, std::uint32_t n)
{
    // Testing n > size first keeps size - n from wrapping. With size 10 and position 8, n = 3
    // gives 8 > 7 and copies nothing.
    if (stream == nullptr || n > stream->size || stream->position > stream->size - n)
        return 0;
    std::memcpy(destination, stream->data + stream->position, n);
    stream->position += n;
    return n;
}

std::int32_t stream_unread(parse_stream* stream, std::uint32_t n)
{
    // From position 3 at most 2 bytes can be unread.
    if (stream == nullptr || n >= stream->position)
        return -1;
    stream->position -= n;
    return static_cast<std::int32_t>(n);
}
