// A sink for the decoder harnesses: checks what a decoder hands out (the header's sizes, every
// row index, each index within the palette, rows only between start and finish, every row
// given before finish) and touches every pixel of every row, so that a short row shows under
// the sanitizers. It can ask for a smaller size and refuses pictures above a pixel bound, so
// that a few bytes claiming a huge picture cost no time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/picture/decoded/picture_sink.h"

namespace fuzz_support {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

class checking_sink final : public picture_sink {
public:
    // divisor > 1: smallest_wanted asks for the file's size divided by it (at least 1 pixel).
    explicit checking_sink(int divisor) : divisor_(divisor) {}

    picture_size smallest_wanted(int width, int height, picture_orientation) const override
    {
        check(width >= 1 && height >= 1);
        asked_ = {width, height};
        return {std::max(1, width / divisor_), std::max(1, height / divisor_)};
    }
    decode_status start(const picture_header& header) override
    {
        check(!started_);
        started_ = true;
        header_ = header;
        check(header.width >= 1 && header.height >= 1 && header.width <= header.file_width &&
              header.height <= header.file_height);
        check(picture_within_budget(header.file_width, header.file_height).ok());
        if (header.width != header.file_width || header.height != header.file_height) {
            // Scaled: only when asked, and never below the wish.
            check(asked_.width == header.file_width && asked_.height == header.file_height && divisor_ > 1);
            check(header.width >= std::max(1, asked_.width / divisor_) &&
                  header.height >= std::max(1, asked_.height / divisor_));
        }
        if (header.indexed)
            check(header.palette_entries >= 1 && header.palette_entries <= 256);
        // Pictures above 2^18 pixels cost time without reaching more code (a few bytes can claim
        // 16383 x 16383): refused, as a sink refuses what it cannot hold.
        if (static_cast<std::int64_t>(header.width) * header.height > (std::int64_t{1} << 18))
            return {GENERIC_MEMORY_NOT_AVAILABLE, "Too large for the harness."};
        rows_.assign(static_cast<std::size_t>(header.height), 0);
        return {};
    }
    void put_indices(int y, const std::uint8_t* indices) override
    {
        take(y, true);
        for (int x = 0; x < header_.width; ++x)
            check(indices[x] < header_.palette_entries);
    }
    void put_colours(int y, const rgba_pixel* colours) override
    {
        take(y, false);
        unsigned sum = 0;
        for (int x = 0; x < header_.width; ++x)
            sum += colours[x].r + colours[x].g + colours[x].b + colours[x].a;
        check(sum <= 1020u * static_cast<unsigned>(header_.width));
    }
    decode_status finish() override
    {
        check(started_ && !finished_);
        finished_ = true;
        for (const int n : rows_)
            check(n >= 1);
        return {};
    }
    // After the decoder returned: a success went through finish (unless no rows were wanted);
    // a refusal says why.
    void check_end(const decode_status& status, bool each_row_once) const
    {
        if (status.ok()) {
            check(started_ && finished_);
            for (const int n : rows_)
                check(!each_row_once || n == 1);
            return;
        }
        check(!finished_ && !status.reason.empty());
        check(status.code == PICTURE_FILE_BROKEN || status.code == GENERIC_MEMORY_NOT_AVAILABLE ||
              status.code == FILE_READ_ERROR);
    }

private:
    void take(int y, bool indexed)
    {
        check(started_ && !finished_ && header_.indexed == indexed);
        check(y >= 0 && y < header_.height);
        ++rows_[static_cast<std::size_t>(y)];
    }

    int divisor_;
    mutable picture_size asked_{};
    bool started_ = false;
    bool finished_ = false;
    picture_header header_;
    std::vector<int> rows_;
};

// Runs decode over the bytes (through fmemopen) with a sink of each kind: the file's size, and
// a third of it in each direction.
template <typename decoder>
void run_both_sinks(decoder decode, const std::uint8_t* data, std::size_t size, bool each_row_once)
{
    if (size == 0)
        return;
    for (const int divisor : {1, 3}) {
        std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        check(file != nullptr);
        checking_sink sink(divisor);
        const decode_status status = decode(file, sink);
        std::fclose(file);
        sink.check_end(status, each_row_once);
    }
}

}  // namespace fuzz_support
