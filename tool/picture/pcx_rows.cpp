// The run-length row decoders of 256-colour and 16-colour planar pictures.
//
// The data is taken from the block buffer, never beyond the bytes the last block read actually
// delivered; once the file's data is exhausted every further byte reads as 0, so the missing
// rows of a truncated file decode as zeros. A run never passes the end of its row: the excess
// of a run beyond line_bytes (beyond the fourth plane of a planar row) is dropped.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "tool/core/tool_state.h"
#include "tool/picture/pcx_reader.h"

namespace {

constexpr std::uint8_t run_flag = 0xC0;   // a byte of this value or more starts a run
constexpr std::uint8_t run_count = 0x3F;  // its low six bits are the repeat count
constexpr int planar_planes = 4;
// Bytes of one plane that can reach row_buffer: eight pixels each.
constexpr int planar_plane_keep = row_buffer_size / 8;

// The reader's position in the block buffer, held in locals while a row is decoded.
struct run_source {
    const std::uint8_t* block;
    int pos;
    int held;
    int pending = 0;  // repetitions of a run still to come (it continues into the next plane)
    std::uint8_t pending_value = 0;
};

run_source take_source()
{
    return run_source{tool_state.pcx_buffer, tool_state.pcx_pos, tool_state.pcx_bytes_held};
}

// Reads the next block as soon as the current one has been used up, as a run's count byte may
// be the last byte of one block and its value the first of the next.
inline void refill_if_used(run_source& source)
{
    if (source.pos < pcx_block_size)
        return;
    tool_state.pcx_pos = source.pos;
    if (pcx_fill() == 0) {
        source.pos = tool_state.pcx_pos;
        source.held = tool_state.pcx_bytes_held;
    } else {
        source.held = source.pos;  // nothing more arrives
    }
}

// True when no byte of the eight is a run byte (both top bits set).
inline bool all_literals(const std::uint8_t* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & (word << 1) & 0x8080808080808080ULL) == 0;
}

// Decodes the next total bytes of the stream and stores the first keep (at most total) of them
// at out; bytes the data no longer holds are 0.
void decode_runs(run_source& source, std::uint8_t* out, int total, int keep)
{
    int done = 0;
    if (source.pending > 0) {
        const int count = std::min(source.pending, total);
        if (done < keep)
            std::memset(out, source.pending_value, static_cast<std::size_t>(std::min(count, keep)));
        done = count;
        source.pending -= count;
    }
    while (done < total && source.pos < source.held) {
        const std::uint8_t* bytes = source.block + source.pos;
        const int available = std::min(source.held - source.pos, total - done);
        int literals = 0;
        while (literals + 8 <= available && all_literals(bytes + literals))
            literals += 8;
        while (literals < available && bytes[literals] < run_flag)
            ++literals;
        if (literals > 0) {
            if (done < keep)
                std::memcpy(out + done, bytes, static_cast<std::size_t>(std::min(literals, keep - done)));
            done += literals;
            source.pos += literals;
            refill_if_used(source);
            continue;
        }

        const int count = bytes[0] & run_count;
        ++source.pos;
        refill_if_used(source);
        std::uint8_t value = 0;
        if (source.pos < source.held) {
            value = source.block[source.pos++];
            refill_if_used(source);
        }
        const int stored = std::min(count, total - done);
        if (done < keep)
            std::memset(out + done, value, static_cast<std::size_t>(std::min(stored, keep - done)));
        done += stored;
        source.pending = count - stored;
        source.pending_value = value;
    }
    if (done < keep)
        std::memset(out + done, 0, static_cast<std::size_t>(keep - done));
}

// For every data byte, its eight bits as eight bytes of 0 or 1, most significant bit first.
constexpr std::array<std::array<std::uint8_t, 8>, 256> make_bit_spread()
{
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (int value = 0; value < 256; ++value)
        for (int bit = 0; bit < 8; ++bit)
            table[value][bit] = static_cast<std::uint8_t>((value >> (7 - bit)) & 1);
    return table;
}

constexpr auto bit_spread = make_bit_spread();

inline std::uint64_t spread_bits(std::uint8_t value)
{
    std::uint64_t lanes;
    std::memcpy(&lanes, bit_spread[value].data(), sizeof lanes);
    return lanes;
}

// Pixels handed on per row, never more than row_buffer holds.
int row_pixels()
{
    return std::min<int>(tool_state.row_length, row_buffer_size);
}

}  // namespace

int pcx_read_row()
{
    if (tool_state.pcx_buffer != nullptr) {
        run_source source = take_source();
        const int total = pcx_header.line_bytes;
        const int keep = std::min(total, row_buffer_size);
        decode_runs(source, row_buffer, total, keep);
        tool_state.pcx_pos = source.pos;
        // A line_bytes below the width leaves the rest of the row without data: it is 0.
        const int pixels = row_pixels();
        if (keep < pixels)
            std::memset(row_buffer + keep, 0, static_cast<std::size_t>(pixels - keep));
    }
    tool_state.pcx_status = 0;
    return 0;
}

int pcx_read_planar_row(std::uint8_t color_base)
{
    if (tool_state.pcx_buffer != nullptr) {
        // The four planes follow each other in the stream, and a run may pass from one plane
        // into the next; only the first 256 bytes of a plane can reach row_buffer.
        std::uint8_t planes[planar_planes][planar_plane_keep];
        run_source source = take_source();
        const int total = pcx_header.line_bytes;
        const int keep = std::min(total, planar_plane_keep);
        for (auto& plane : planes)
            decode_runs(source, plane, total, keep);
        tool_state.pcx_pos = source.pos;

        // Plane p adds 2^p to each pixel whose bit is set; the weights are distinct bits.
        const int pixels = row_pixels();
        if (pixels > 8 * keep)
            std::memset(row_buffer + 8 * keep, 0, static_cast<std::size_t>(pixels - 8 * keep));
        for (int k = 0; k < keep; ++k) {
            const std::uint64_t lanes = spread_bits(planes[0][k]) | (spread_bits(planes[1][k]) << 1) |
                                        (spread_bits(planes[2][k]) << 2) |
                                        (spread_bits(planes[3][k]) << 3);
            std::memcpy(row_buffer + 8 * k, &lanes, sizeof lanes);
        }
        for (int i = 0; i < pixels; ++i)
            row_buffer[i] = static_cast<std::uint8_t>(row_buffer[i] + color_base);
    }
    tool_state.pcx_status = 0;
    return 0;
}
