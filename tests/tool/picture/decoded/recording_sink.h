// A sink for decoder tests: keeps the header and every row exactly as the decoder hands them
// out, counts how often each row came and in which order, and can ask for a smaller size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "tool/core/file_handle.h"
#include "tool/picture/decoded/picture_sink.h"

class recording_sink final : public picture_sink {
public:
    picture_size wanted{};  // smallest_wanted's answer; 0 x 0 means the file's size
    bool keep_rows = true;  // wants_rows()
    picture_header header;
    bool started = false;
    bool finished = false;
    std::vector<std::uint8_t> indices;  // height x width, row 0 first
    std::vector<rgba_pixel> colours;
    std::vector<int> deliveries;        // per row: how often it came
    std::vector<int> order;             // the rows in the order they came

    picture_size smallest_wanted(int width, int height, picture_orientation) const override
    {
        return wanted.width > 0 ? wanted : picture_size{width, height};
    }
    decode_status start(const picture_header& given) override
    {
        header = given;
        started = true;
        const std::size_t count = static_cast<std::size_t>(given.width) * static_cast<std::size_t>(given.height);
        (given.indexed ? indices.resize(count) : colours.resize(count));
        deliveries.assign(static_cast<std::size_t>(given.height), 0);
        return {};
    }
    bool wants_rows() const override { return keep_rows; }
    void put_indices(int y, const std::uint8_t* row) override
    {
        ASSERT_TRUE(header.indexed);
        take(y);
        std::copy(row, row + header.width, indices.begin() + static_cast<std::ptrdiff_t>(y) * header.width);
    }
    void put_colours(int y, const rgba_pixel* row) override
    {
        ASSERT_FALSE(header.indexed);
        take(y);
        std::copy(row, row + header.width, colours.begin() + static_cast<std::ptrdiff_t>(y) * header.width);
    }
    decode_status finish() override
    {
        finished = true;
        return {};
    }
    // Every row came exactly once.
    bool every_row_once() const
    {
        for (const int n : deliveries)
            if (n != 1)
                return false;
        return !deliveries.empty();
    }

private:
    void take(int y)
    {
        ASSERT_TRUE(started && !finished);
        ASSERT_GE(y, 0);
        ASSERT_LT(y, header.height);
        ++deliveries[static_cast<std::size_t>(y)];
        order.push_back(y);
    }
};

using decoder_routine = decode_status (*)(std::FILE*, picture_sink&);

// Runs a decoder over bytes in memory.
inline decode_status decode_bytes(decoder_routine decode, const std::vector<std::uint8_t>& bytes, picture_sink& sink)
{
    // fmemopen refuses a buffer of 0 bytes: an empty file is a file of one byte cut to none.
    std::vector<std::uint8_t> copy = bytes;
    copy.push_back(0);
    const file_handle file{fmemopen(copy.data(), bytes.size() > 0 ? bytes.size() : 1, "rb")};
    if (!file)
        return {-1, "fmemopen failed"};
    if (bytes.empty())
        std::fgetc(file.get());
    return decode(file.get(), sink);
}
