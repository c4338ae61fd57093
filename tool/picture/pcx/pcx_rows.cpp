// The run-length row decoders of 256-colour and 16-colour planar pictures.
//
// The data is taken from the block buffer, never beyond the bytes the last block read actually
// delivered; once the file's data is exhausted every further byte reads as 0, so the missing
// rows of a truncated file decode as zeros. A run never passes the end of its row: the excess
// of a run beyond line_bytes (beyond the fourth plane of a planar row) is dropped.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"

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

// Room a decode target needs beyond the bytes it keeps: the fast loops store a run as 64
// bytes and literal bytes in whole 16-byte pieces. An item of the window loop starts below
// keep - max_item and stores at most 127 bytes (63 literal bytes, then a run), an item of the
// item loop starts below keep and stores 64; either ends below keep + 63.
constexpr int store_slack = 64;
constexpr int max_item = 64;

// Little-endian word of eight block bytes: byte k in bits 8k ... 8k + 7.
inline std::uint64_t load_word(const std::uint8_t* bytes)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes, sizeof word);
    } else {
        for (int k = 7; k >= 0; --k)
            word = (word << 8) | bytes[k];
    }
    return word;
}

// Takes one byte or one run the slow way, refilling the block between its bytes; stores only
// what falls below keep and clips the run at total.
void decode_one(run_source& source, std::uint8_t* out, int& done, int total, int keep)
{
    const std::uint8_t first = source.block[source.pos++];
    refill_if_used(source);
    int count = 1;
    std::uint8_t value = first;
    if (first >= run_flag) {
        count = first & run_count;
        value = 0;
        if (source.pos < source.held) {
            value = source.block[source.pos++];
            refill_if_used(source);
        }
    }
    const int stored = std::min(count, total - done);
    if (done < keep)
        std::memset(out + done, value, static_cast<std::size_t>(std::min(stored, keep - done)));
    done += stored;
    source.pending = count - stored;
    source.pending_value = value;
}

// The fast loop takes the block in windows of 64 bytes. The last run of a window may have its
// value byte just after it, and literal bytes are copied in whole 16-byte pieces, which may
// reach 15 bytes beyond the end of their stretch; so a window reads up to 81 bytes.
constexpr int window_bytes = 64;
constexpr int window_reach = window_bytes + 17;

// Copies count (0 ... 64) literal bytes in 16-byte pieces, at least one.
inline void copy_literals(std::uint8_t* out, const std::uint8_t* from, int count)
{
    std::memcpy(out, from, 16);
    for (int k = 16; k < count; k += 16)
        std::memcpy(out + k, from + k, 16);
}

// Stores 64 copies of value at out: the longest run, without a jump on the count.
inline void store_fill(std::uint8_t* out, std::uint32_t value)
{
    const std::uint64_t word = value * 0x0101010101010101ULL;
    for (int k = 0; k < 64; k += 8)
        std::memcpy(out + k, &word, 8);
}

// The run bytes of a window: a bit for every byte of 0xC0 or more, byte k to bit k.
inline std::uint64_t find_runs(const std::uint8_t* window)
{
    std::uint64_t runs = 0;
    for (int w = 0; w < window_bytes / 8; ++w) {
        const std::uint64_t word = load_word(window + 8 * w);
        // Bit 0 of each byte: both top bits set. The multiply gathers the eight bits into the
        // top byte, byte k to bit k.
        const std::uint64_t lanes = ((word & (word << 1)) >> 7) & 0x0101010101010101ULL;
        runs |= ((lanes * 0x0102040810204080ULL) >> 56) << (8 * w);
    }
    return runs;
}

// Decodes the next total bytes of the stream and stores the first keep (at most total) of them
// at out, which holds keep + store_slack bytes; bytes the data no longer holds are 0. A run cut
// off at total is left in source.pending for the next plane.
//
// The window loop runs only while its items stay inside the slack of out and need no byte
// beyond the bytes held; near the end of the row the item loop takes over, and an item whose
// bytes straddle two blocks goes through decode_one. The last run of the window loop may pass
// total (an item adds up to 126 bytes); its excess becomes source.pending like any other.
void decode_runs(run_source& source, std::uint8_t* out, int total, int keep)
{
    int done = 0;
    if (source.pending > 0) {
        const int count = std::min(source.pending, total);
        if (keep > 0)
            std::memset(out, source.pending_value, static_cast<std::size_t>(std::min(count, keep)));
        done = count;
        source.pending -= count;
    }
    const int unclipped_end = keep - max_item;
    while (done < total) {
        const std::uint8_t* block = source.block;
        int pos = source.pos;
        std::uint32_t run_value = 0;  // value of the window loop's last run
        // Windows of 64 block bytes. The run bytes are found for the whole window; then each
        // item is a stretch of literal bytes (maybe none) and the run after it, and the
        // literal bytes after the last run end the window. Every item starts below
        // unclipped_end, so its literal bytes (up to 64) and its run (up to 64) stay inside the
        // slack of out.
        while (done < unclipped_end && pos + window_reach <= source.held) {
            const std::uint8_t* const window = block + pos;
            std::uint64_t runs = find_runs(window);
            int at = 0;  // the first window byte not taken yet
            while (runs != 0 && done < unclipped_end) {
                const int run_at = std::countr_zero(runs);
                copy_literals(out + done, window + at, run_at - at);
                done += run_at - at;
                run_value = window[run_at + 1];
                store_fill(out + done, run_value);
                done += window[run_at] & run_count;
                at = run_at + 2;
                // The count byte and the value byte, which may itself look like a run byte.
                runs &= runs - 1;
                runs &= ~(2ULL << run_at);
            }
            if (runs == 0 && at < window_bytes && done < unclipped_end) {
                copy_literals(out + done, window + at, window_bytes - at);
                done += window_bytes - at;
                at = window_bytes;
            }
            pos += at;
        }
        // One item at a time up to the end of the row, while both bytes of a run are held. An
        // item starting below keep is stored as 64 bytes, which the slack of out takes; the
        // run is then clipped at total.
        int pending = 0;
        std::uint32_t pending_value = 0;
        if (done > total) {
            pending = done - total;
            pending_value = run_value;
            done = total;
        }
        while (done < total && pos + 1 < source.held) {
            const std::uint32_t first = block[pos];
            const std::uint32_t is_run = (first + 0x40U) >> 8;  // 1 for 0xC0 ... 0xFF
            const std::uint32_t value = block[pos + is_run];
            const auto count = static_cast<int>(1U + (((first & run_count) - 1U) & (0U - is_run)));
            pos += static_cast<int>(1U + is_run);
            if (done < keep)
                store_fill(out + done, value);
            const int stored = std::min(count, total - done);
            done += stored;
            pending = count - stored;
            pending_value = value;
        }
        source.pos = pos;
        source.pending = pending;
        source.pending_value = static_cast<std::uint8_t>(pending_value);
        refill_if_used(source);
        if (done >= total || source.pos >= source.held)
            break;
        decode_one(source, out, done, total, keep);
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
        // Decoded with room for the fast stores, then copied into row_buffer.
        std::uint8_t row[row_buffer_size + store_slack];
        run_source source = take_source();
        const int total = pcx_header.line_bytes;
        const int keep = std::min(total, row_buffer_size);
        decode_runs(source, row, total, keep);
        tool_state.pcx_pos = source.pos;
        std::memcpy(row_buffer, row, static_cast<std::size_t>(keep));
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
        std::uint8_t planes[planar_planes][planar_plane_keep + store_slack];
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
