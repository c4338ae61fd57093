// A plain byte-at-a-time decoder of PCX rows, the harnesses' oracle for the reader's fast
// row decoders.
//
// Data bytes follow the 128-byte header; bytes beyond the end of the file read as 0. A byte of
// 0xC0 or more repeats the next byte (count in its low six bits); a run never passes the end
// of its row: in a 256-colour row its excess is dropped, in a planar row it continues into the
// next plane and only the excess beyond the fourth plane is dropped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"

namespace pcx_reference {

class decoder {
public:
    decoder(const std::uint8_t* file, std::size_t size) : file_(file), size_(size) {}

    // The pixels of the next row as the reader hands them on: width pixels (at most 2048),
    // planar pixel values offset by color_base.
    std::vector<std::uint8_t> next_row(bool planar, int line_bytes, int width,
                                       std::uint8_t color_base)
    {
        const int planes = planar ? 4 : 1;
        // Only the first 2048 bytes of a plane can reach a row; the rest is counted.
        std::vector<std::vector<std::uint8_t>> plane(planes);
        int pending = 0;
        std::uint8_t pending_value = 0;
        for (auto& bytes : plane) {
            int done = 0;
            while (done < line_bytes) {
                if (pending == 0 && pos_ >= size_) {
                    // Nothing more arrives: the rest of the plane is 0.
                    const int left = std::min(line_bytes, 2048) - static_cast<int>(bytes.size());
                    bytes.insert(bytes.end(), static_cast<std::size_t>(std::max(left, 0)), 0);
                    break;
                }
                int count = 1;
                std::uint8_t value = 0;
                if (pending > 0) {
                    count = pending;
                    value = pending_value;
                } else {
                    value = take();
                    if (value >= 0xC0) {
                        count = value & 0x3F;
                        value = take();
                    }
                }
                const int stored = std::min(count, line_bytes - done);
                const int kept = std::max(0, std::min(stored, 2048 - done));
                bytes.insert(bytes.end(), static_cast<std::size_t>(kept), value);
                done += stored;
                pending = count - stored;
                pending_value = value;
            }
        }
        const int pixels = std::min(width, 2048);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(pixels, 0)), 0);
        for (int i = 0; i < pixels; ++i) {
            if (!planar) {
                row[i] = i < line_bytes ? plane[0][i] : 0;
                continue;
            }
            int value = 0;
            if (i / 8 < line_bytes)
                for (int p = 0; p < 4; ++p)
                    value |= ((plane[p][i / 8] >> (7 - i % 8)) & 1) << p;
            row[i] = static_cast<std::uint8_t>(value + color_base);
        }
        return row;
    }

    // Whether every byte of the file has been taken: each further row is the same row of zeros.
    bool exhausted() const { return pos_ >= size_; }

private:
    std::uint8_t take()
    {
        if (pos_ >= size_)
            return 0;
        return file_[pos_++];
    }

    const std::uint8_t* file_;
    std::size_t size_;
    std::size_t pos_ = 128;
};

// Reads row i with the toolkit's decoder and aborts when it differs from the plain decoder's.
inline void check_next_row(decoder& reference, bool planar, std::uint8_t color_base, int width, int i)
{
    if (planar)
        pcx_read_planar_row(color_base);
    else
        pcx_read_row();
    const auto expected = reference.next_row(planar, pcx_header.line_bytes, width, color_base);
    if (!expected.empty() && std::memcmp(expected.data(), row_buffer, expected.size()) != 0) {
        std::fprintf(stderr, "row %d differs from the plain decoder\n", i);
        std::abort();
    }
}

// Decodes rows rows of the open picture with the reader and aborts at the first one that
// differs from what the plain decoder makes of the same file.
inline void compare_rows(decoder& reference, int rows)
{
    const bool planar = tool_state.pcx_kind == pcx_kind_planar;
    const auto color_base = static_cast<std::uint8_t>(tool_state.pcx_color_base);
    const int width = tool_state.row_length;
    for (int i = 0; i < rows; ++i)
        check_next_row(reference, planar, color_base, width, i);
}

// Work of checking one row, for the harnesses' budgets: the pixels handed on, the plane bytes
// kept and a share for the calls.
inline long long row_work(bool planar, int line_bytes, int width)
{
    return 64 + std::clamp(width, 0, 2048) + (planar ? 4 : 1) * std::min(line_bytes, 2048);
}

// The work of checking a whole picture of this header: what one input may cost.
inline long long picture_work(const pcx_header_record& header)
{
    const bool planar = pcx_classify(header) == pcx_kind_planar;
    return std::max(pcx_height(header), 0) * row_work(planar, header.line_bytes, pcx_width(header));
}

// As compare_rows, but stops two rows after the file's data ran out (every further row is
// the same row of zeros) and once the rows checked have cost budget. Returns the rows checked.
inline int compare_rows_bounded(decoder& reference, int rows, long long budget)
{
    const bool planar = tool_state.pcx_kind == pcx_kind_planar;
    const auto color_base = static_cast<std::uint8_t>(tool_state.pcx_color_base);
    const int width = tool_state.row_length;
    const long long work = row_work(planar, pcx_header.line_bytes, width);
    int rows_past_data = 0;
    int i = 0;
    for (long long spent = 0; i < rows && spent < budget; ++i, spent += work) {
        if (reference.exhausted() && ++rows_past_data > 2)
            break;
        check_next_row(reference, planar, color_base, width, i);
    }
    return i;
}

}  // namespace pcx_reference
