// The JPEG reader on arbitrary files, read from memory twice: into a sink that checks the
// header and every row (each row once, in range, alpha 255, the sink's calls in order), and
// into the same sink asking for 1 x 1 pixels, so that the decoder scales by 1/8 and the output
// size must be the file's divided by 8, rounded up. Every refusal has a known code and a reason
// of one sentence.
//
// Files of more than fuzz_pixels_most pixels are refused by the sink when it starts (after the
// decoder's own checks of the header, budget and memory): decoding them is correct but slow,
// and the fuzzer is to stay fast.
//
// libjpeg comes from Debian's archives, not built for coverage: so that the fuzzer
// still tells their outcomes apart, each outcome (the reason, hashed into 112 classes, or the
// header's orientation and size modulo 4) reaches a routine of its own.
//
// Input: the file.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/picture/jpeg/jpeg_reader.h"

namespace {

constexpr long long fuzz_pixels_most = 1 << 18;  // 512 x 512

volatile std::size_t outcome_seen = 0;

template <std::size_t n>
[[gnu::noinline]] void note()
{
    outcome_seen = n;
}

template <std::size_t... n>
constexpr auto note_table(std::index_sequence<n...>)
{
    return std::array<void (*)(), sizeof...(n)>{note<n>...};
}

constexpr auto notes = note_table(std::make_index_sequence<256>());

void note_outcome(std::size_t key)
{
    notes[key % notes.size()]();
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The checks made on every row are left out of the coverage feedback: they tell the fuzzer
// nothing and, row by row, would take most of its time.
#if defined(__clang__)
#define NOT_COVERED __attribute__((noinline, no_sanitize("coverage")))
#else
#define NOT_COVERED
#endif

// True when every pixel of the row is opaque; every pixel is read, so the sanitizer sees a row
// shorter than it should be.
NOT_COVERED bool all_opaque(const rgba_pixel* colours, int width)
{
    std::uint8_t alpha = 255;
    for (int x = 0; x < width; ++x)
        alpha &= colours[x].a;
    return alpha == 255;
}

class checking_sink final : public picture_sink {
public:
    explicit checking_sink(bool smallest) : smallest_(smallest) {}

    picture_size smallest_wanted(int width, int height, picture_orientation orientation) const override
    {
        check(!started_ && width >= 1 && height >= 1);
        check(static_cast<int>(orientation) >= 1 && static_cast<int>(orientation) <= 8);
        ++asked_;
        return smallest_ ? picture_size{1, 1} : picture_size{width, height};
    }

    decode_status start(const picture_header& header) override
    {
        check(!started_ && asked_ == 1);
        started_ = true;
        header_ = header;
        check(std::strcmp(header.format, "JPEG") == 0 && !header.indexed);
        check(header.width >= 1 && header.height >= 1);
        check(static_cast<int>(header.orientation) >= 1 && static_cast<int>(header.orientation) <= 8);
        check(picture_within_budget(header.file_width, header.file_height).ok());
        if (smallest_) {
            check(header.width == (header.file_width + 7) / 8);
            check(header.height == (header.file_height + 7) / 8);
        } else {
            check(header.width == header.file_width && header.height == header.file_height);
        }
        if (static_cast<long long>(header.file_width) * header.file_height > fuzz_pixels_most)
            return {PICTURE_FILE_BROKEN, "Too large for the fuzzer."};
        rows_given_.assign(static_cast<std::size_t>(header.height), 0);
        return {};
    }

    void put_indices(int, const std::uint8_t*) override { std::abort(); }

    NOT_COVERED void put_colours(int y, const rgba_pixel* colours) override
    {
        check(started_ && !finished_ && y >= 0 && y < header_.height);
        check(rows_given_[static_cast<std::size_t>(y)]++ == 0);
        // Rows come in order, so a row is given once and after the one above it.
        check(y == 0 || rows_given_[static_cast<std::size_t>(y) - 1] == 1);
        check(all_opaque(colours, header_.width));
    }

    decode_status finish() override
    {
        check(started_ && !finished_);
        finished_ = true;
        for (const int given : rows_given_)
            check(given == 1);
        return {};
    }

    bool finished() const { return finished_; }
    const picture_header& header() const { return header_; }
    bool started() const { return started_; }

private:
    bool smallest_;
    mutable int asked_ = 0;
    bool started_ = false;
    bool finished_ = false;
    picture_header header_;
    std::vector<int> rows_given_;
};

void decode(const std::uint8_t* data, std::size_t size, bool smallest)
{
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return;  // glibc takes no empty buffer
    checking_sink sink(smallest);
    const decode_status status = jpeg_decode(file, sink);
    std::fclose(file);
    if (status.ok()) {
        check(sink.finished());
        const picture_header& h = sink.header();
        // Orientation and the last two bits of each side (partial blocks): 144 classes.
        note_outcome(static_cast<std::size_t>(static_cast<int>(h.orientation) << 4 | (h.width & 3) << 2 |
                                              (h.height & 3)));
        return;
    }
    note_outcome(144 + std::hash<std::string>{}(status.reason) % 112);
    check(status.code == PICTURE_FILE_BROKEN || status.code == GENERIC_MEMORY_NOT_AVAILABLE);
    check(!sink.finished());
    const std::string& reason = status.reason;
    check(reason.size() >= 2 && reason.back() == '.' && reason[reason.size() - 2] != '.');
    check(reason.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    decode(data, size, false);
    decode(data, size, true);
    return 0;
}
