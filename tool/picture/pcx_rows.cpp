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

// Room a decode target needs beyond the bytes it keeps: the fast loops store whole 16-byte
// pieces, up to 64 bytes for the longest item.
constexpr int store_slack = 64;
constexpr int max_item = 64;  // pixels of the longest run or literal stretch of a chunk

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

// Stores count (at most 63) copies of value at out, writing whole 16-byte pieces.
inline void store_run(std::uint8_t* out, std::uint32_t value, int count)
{
    const std::uint64_t word = value * 0x0101010101010101ULL;
    std::memcpy(out, &word, 8);
    std::memcpy(out + 8, &word, 8);
    if (count > 16) {
        for (int k = 16; k < 64; k += 8)
            std::memcpy(out + k, &word, 8);
    }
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

constexpr int chunk_bytes = 64;

// The items of 64 block bytes, when the first byte starts one. An item is a run (count and
// value byte) or a stretch of literal bytes. runs has a bit for every byte of 0xC0 or more,
// starts one for the first byte of every item; a run whose count is the last byte has its
// value beyond the 64 and is left out of starts but kept in stops, which marks where the
// items end.
struct chunk_items {
    std::uint64_t runs;
    std::uint64_t starts;
    std::uint64_t stops;
};

inline chunk_items find_items(const std::uint8_t* chunk)
{
    std::uint64_t runs = 0;
    for (int w = 0; w < chunk_bytes / 8; ++w) {
        const std::uint64_t word = load_word(chunk + 8 * w);
        // Bit 0 of each byte: both top bits set. The multiply gathers the eight bits into the
        // top byte, byte k to bit k.
        const std::uint64_t lanes = ((word & (word << 1)) >> 7) & 0x0101010101010101ULL;
        runs |= ((lanes * 0x0102040810204080ULL) >> 56) << (8 * w);
    }
    // In a stretch of run bytes the ones at even distance from its first byte are counts and
    // the others values; the byte after each count is its value.
    constexpr std::uint64_t even_bits = 0x5555555555555555ULL;
    const std::uint64_t firsts = runs & ~(runs << 1);
    const std::uint64_t from_even = runs & ~(runs + (firsts & even_bits));
    const std::uint64_t from_odd = runs & ~from_even;
    const std::uint64_t counts = runs & ~((from_even & ~even_bits) | (from_odd & even_bits));
    const std::uint64_t values = (runs & ~counts) | (counts << 1);
    const std::uint64_t literals = ~runs & ~values;
    const std::uint64_t stops = counts | (literals & ~(literals << 1));
    return chunk_items{runs, stops & ~(counts & (1ULL << 63)), stops};
}

// Decodes the next total bytes of the stream and stores the first keep (at most total) of them
// at out, which holds keep + store_slack bytes; bytes the data no longer holds are 0. A run cut
// off at total is left in source.pending for the next plane.
//
// The fast loops run only while the longest item can neither pass the end of the row nor
// need a byte beyond the bytes held; near either end the bytes go through decode_one.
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
        // Whole stretches of 64 block bytes: their items are found first, then stored. A
        // literal stretch is copied as a whole, so it is read up to 64 bytes past its start.
        while (done < unclipped_end && pos + 2 * chunk_bytes <= source.held) {
            const std::uint8_t* chunk = block + pos;
            const chunk_items items = find_items(chunk);
            std::uint64_t starts = items.starts;
            std::uint64_t stops = items.stops;
            while (starts != 0 && done < unclipped_end) {
                const auto at = static_cast<unsigned>(std::countr_zero(starts));
                starts &= starts - 1;
                stops &= stops - 1;
                // All ones for a run, 0 for a literal stretch; selections are made by masking,
                // so that the mix of runs and literals costs no mispredicted jumps.
                const std::uint64_t run_mask = 0ULL - ((items.runs >> at) & 1U);
                const auto mask32 = static_cast<std::uint32_t>(run_mask);
                // A run: count and value; a literal stretch: the bytes up to the next item.
                const std::uint32_t count = chunk[at] & run_count;
                const std::uint32_t value = chunk[at + 1];
                const auto stretch = static_cast<std::uint32_t>(std::countr_zero(stops)) - at;
                const std::uint32_t pixels = stretch ^ ((stretch ^ count) & mask32);
                // Both pieces are stored: the run's fill (64 bytes, the longest run), then over
                // it the literal bytes. A run puts those 16 bytes just behind its fill instead,
                // where later items or the final zeros overwrite them; the slack of out holds
                // them, as done stays 64 bytes below keep here.
                const std::uint64_t fill = value * 0x0101010101010101ULL;
                std::uint8_t* const target = out + done;
                for (int k = 0; k < max_item; k += 8)
                    std::memcpy(target + k, &fill, 8);
                std::memcpy(target + (run_mask & max_item), chunk + at, 16);
                if ((stretch & ~mask32) > 16)
                    std::memcpy(target + 16, chunk + at + 16, 48);
                done += static_cast<int>(pixels);
            }
            // Resume at the first item not taken, or where the last one ended.
            const unsigned next = static_cast<unsigned>(std::countr_zero(starts != 0 ? starts : stops));
            pos += static_cast<int>(next);
        }
        // One item at a time.
        while (done < unclipped_end && pos + 1 < source.held) {
            const std::uint32_t first = block[pos];
            const std::uint32_t is_run = (first + 0x40U) >> 8;  // 1 for 0xC0 ... 0xFF
            const std::uint32_t value = block[pos + is_run];
            const auto count = static_cast<int>(1U + (((first & run_count) - 1U) & (0U - is_run)));
            pos += static_cast<int>(1U + is_run);
            store_run(out + done, value, count);
            done += count;
        }
        source.pos = pos;
        source.pending = 0;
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
