// The GIF reader on arbitrary files, read from memory: the first frame into a sink that checks
// every call, and every frame composed.
//
// Checked: the header (size within the budget, indexed, 1 ... 256 palette entries), each row's
// number within the picture and every row given before finish; the frames numbered 0, 1, ...,
// at most gif_frames_most, each canvas the screen's size; and where both routines accept the
// file, every opaque pixel of the first composed frame is the first frame's palette colour.
//
// Input: the file.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/picture/gif/gif_reader.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Pictures above this are refused by the sink, and animations above it not composed, as a
// sink of the program refuses what it cannot hold: the harness stays fast.
constexpr long pixels_most = 1L << 18;

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

file_handle memory_file(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer; one byte stands for the empty file then.
    static const std::uint8_t nothing = 0;
    return file_handle(size == 0 ? fmemopen(const_cast<std::uint8_t*>(&nothing), 1, "rb")
                                 : fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
}

class checking_sink final : public picture_sink {
public:
    decode_status start(const picture_header& given) override
    {
        check(!started_);
        started_ = true;
        header = given;
        check(picture_within_budget(given.width, given.height).ok());
        check(given.indexed && given.palette_entries >= 1 && given.palette_entries <= 256);
        check(given.file_width == given.width && given.file_height == given.height);
        if (static_cast<long>(given.width) * given.height > pixels_most)
            return {GENERIC_MEMORY_NOT_AVAILABLE, "Too large for the harness."};
        indices.assign(static_cast<std::size_t>(given.width) * static_cast<std::size_t>(given.height), 0);
        given_.assign(static_cast<std::size_t>(given.height), false);
        return {};
    }
    void put_indices(int y, const std::uint8_t* row) override
    {
        check(started_ && !finished);
        check(y >= 0 && y < header.height);
        given_[static_cast<std::size_t>(y)] = true;
        for (int x = 0; x < header.width; ++x)
            indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(header.width) + static_cast<std::size_t>(x)] = row[x];
    }
    void put_colours(int, const rgba_pixel*) override { check(false); }
    decode_status finish() override
    {
        check(started_ && !finished);
        for (const bool row : given_)
            check(row);
        finished = true;
        return {};
    }

    picture_header header;
    std::vector<std::uint8_t> indices;
    bool finished = false;

private:
    bool started_ = false;
    std::vector<bool> given_;
};

bool known_code(int code)
{
    return code == PICTURE_FILE_BROKEN || code == GENERIC_MEMORY_NOT_AVAILABLE || code == FILE_READ_ERROR;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checking_sink sink;
    {
        const file_handle file = memory_file(data, size);
        check(file != nullptr);
        const decode_status status = gif_decode(file.get(), sink);
        check(status.ok() ? sink.finished : known_code(status.code) && !status.reason.empty());
    }

    // The screen's size, bytes 6 ... 9 (little-endian), bounds the canvas.
    if (size >= 10 && static_cast<long>(data[6] | data[7] << 8) * (data[8] | data[9] << 8) > pixels_most)
        return 0;
    const file_handle file = memory_file(data, size);
    check(file != nullptr);
    int frames = 0;
    std::vector<rgba_pixel> first;
    const decode_status status = gif_decode_frames(file.get(), [&](const gif_frame& frame) {
        check(frame.number == frames && frame.number < gif_frames_most);
        check(frame.width >= 1 && frame.height >= 1 && frame.delay >= 0 && frame.delay <= 65535);
        check(frame.canvas.size() == static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
        if (frames == 0)
            first.assign(frame.canvas.begin(), frame.canvas.end());
        ++frames;
        return decode_status{};
    });
    check(status.ok() ? frames >= 1 : known_code(status.code) && !status.reason.empty());
    if (sink.finished && !first.empty()) {
        check(first.size() == sink.indices.size());
        for (std::size_t i = 0; i < first.size(); ++i)
            check(first[i].a != 255 || first[i] == sink.header.palette[sink.indices[i]]);
    }
    return 0;
}
