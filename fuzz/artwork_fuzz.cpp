// The artwork stage on arbitrary small pictures and options.
//
// Every result is checked against the stage's bounds: status ok, width x height indices of 0 or
// 1 with the colours of the same size, the picture's own size and colours without a fit, the
// fit's width and fitted_rows (cut to artwork_rows_most) with one; invert gives every index
// swapped. The streamed fit (fit_sink) fed the rows top down gives fit_picture's picture, and
// the stage on it gives the same indices; fed bottom up it gives the same picture, within a
// level or two where block sums add in another order.
//
// Input: width (2 bytes), height (2 bytes), each 1 + value % 300; an option byte (bits 0-1 the
// fit: 0, 20, 40, 0; bits 2-3 the dither; bit 4 invert; bit 5 PAL; bits 6-7 the background:
// none, automatic, given, none); the level's kind (value % 3: none, automatic, given) and its
// value (1 + value % 255); scanlines (1 + value % 8); the given background's red, green, blue;
// then the pixels, 4 bytes each (red, green, blue, alpha), repeated when the input is short.
#include <cstdlib>
#include <cstring>
#include <string>

#include "artwork/artwork_stage.h"
#include "artwork/fit.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr std::size_t header_bytes = 11;
constexpr int side_most = 300;

struct fuzz_case {
    rgba_picture picture;
    artwork_options options;
};

fuzz_case read_case(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t head[header_bytes] = {};
    std::memcpy(head, data, size < header_bytes ? size : header_bytes);
    fuzz_case c;
    const int width = 1 + (head[0] | head[1] << 8) % side_most;
    const int height = 1 + (head[2] | head[3] << 8) % side_most;
    constexpr int fit_widths[4] = {0, 20, 40, 0};
    c.options.fit_width = fit_widths[head[4] & 3];
    c.options.dither = head[4] >> 2 & 3;
    c.options.invert = (head[4] >> 4 & 1) != 0;
    c.options.console = (head[4] >> 5 & 1) != 0 ? console_standard::pal : console_standard::ntsc;
    constexpr background_choice::kind kinds[4] = {background_choice::kind::none, background_choice::kind::automatic,
                                                  background_choice::kind::given, background_choice::kind::none};
    c.options.background.how = kinds[head[4] >> 6];
    c.options.background.colour = {head[8], head[9], head[10]};
    if (head[5] % 3 == 1)
        c.options.level = 0;
    else if (head[5] % 3 == 2)
        c.options.level = 1 + head[6] % 255;
    c.options.scanlines = 1 + head[7] % 8;

    // The pixels from the rest, repeated; a grey ramp when there is no rest.
    c.picture = make_rgba_picture(width, height);
    const std::uint8_t* rest = data + header_bytes;
    const std::size_t rest_size = size > header_bytes ? size - header_bytes : 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.picture.pixels.size(); ++i) {
        rgba_pixel& p = c.picture.pixels[i];
        if (rest_size == 0) {
            const auto v = static_cast<std::uint8_t>(i);
            p = {v, v, v, 255};
            continue;
        }
        std::uint8_t bytes[4];
        for (std::uint8_t& b : bytes) {
            b = rest[at];
            at = at + 1 == rest_size ? 0 : at + 1;
        }
        p = {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    return c;
}

void check_result(const artwork_result& result, const fuzz_case& c)
{
    check(result.status == artwork_status::ok);
    if (c.options.fit_width == 0) {
        check(result.width == c.picture.width && result.height == c.picture.height);
        check(result.uncut_rows == result.height);
        check(result.colours.pixels == c.picture.pixels);
    } else {
        const int rows = fitted_rows(c.picture.width, c.picture.height, c.options.fit_width, c.options.console,
                                     c.options.scanlines);
        check(result.width == c.options.fit_width);
        check(result.uncut_rows == rows);
        check(result.height == (rows < artwork_rows_most ? rows : artwork_rows_most));
    }
    check(result.height >= 1 && result.height <= artwork_rows_most);
    const std::size_t pixels = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    check(result.indices.size() == pixels);
    for (const std::uint8_t index : result.indices)
        check(index == 0 || index == 1);
    check(result.colours.width == result.width && result.colours.height == result.height);
    check(result.colours.pixels.size() == pixels);
    check(result.level >= -1 && result.level <= 255);
    for (const std::string& notice : result.notices)
        check(!notice.empty() && notice.find('\n') == std::string::npos);
}

bool same_fit(const fit_result& a, const fit_result& b, int tolerance)
{
    if (a.ok != b.ok || a.uncut_rows != b.uncut_rows || a.picture.width != b.picture.width ||
        a.picture.height != b.picture.height || a.picture.pixels.size() != b.picture.pixels.size())
        return false;
    for (std::size_t i = 0; i < a.picture.pixels.size(); ++i) {
        const rgba_pixel p = a.picture.pixels[i];
        const rgba_pixel q = b.picture.pixels[i];
        if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance ||
            std::abs(p.a - q.a) > tolerance)
            return false;
    }
    return true;
}

// The picture through a fit_sink, its rows top down or bottom up.
fit_result streamed_fit(const fuzz_case& c, bool bottom_up)
{
    fit_sink sink(c.options.fit_width, c.options.console, c.options.scanlines, artwork_rows_most);
    picture_header header;
    header.format = "fuzz";
    header.width = header.file_width = c.picture.width;
    header.height = header.file_height = c.picture.height;
    check(sink.start(header).ok());
    check(sink.wants_rows());
    for (int i = 0; i < c.picture.height; ++i) {
        const int y = bottom_up ? c.picture.height - 1 - i : i;
        sink.put_colours(y, &c.picture.at(0, y));
    }
    check(sink.finish().ok());
    check(sink.source_size().width == c.picture.width && sink.source_size().height == c.picture.height);
    return sink.take_result();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz_case c = read_case(data, size);
    const artwork_result result = run_artwork_stage(c.picture, c.options);
    check_result(result, c);

    // invert swaps set and background everywhere.
    artwork_options inverted = c.options;
    inverted.invert = !c.options.invert;
    const artwork_result other = run_artwork_stage(c.picture, inverted);
    check(other.status == artwork_status::ok && other.indices.size() == result.indices.size());
    for (std::size_t i = 0; i < result.indices.size(); ++i)
        check(other.indices[i] == 1 - result.indices[i]);

    if (c.options.fit_width != 0) {
        const fit_result whole = fit_picture(c.picture, c.options.fit_width, c.options.console, c.options.scanlines,
                                             artwork_rows_most);
        check(whole.ok);
        check(whole.picture.pixels == result.colours.pixels);
        fit_result top_down = streamed_fit(c, false);
        check(same_fit(top_down, whole, 0));
        const artwork_result streamed = run_artwork_stage(std::move(top_down), c.options);
        check(streamed.status == artwork_status::ok && streamed.indices == result.indices &&
              streamed.level == result.level && streamed.notices == result.notices);
        // Bottom up the block sums add in another order: two levels apart at most after the filter.
        check(same_fit(streamed_fit(c, true), whole, 2));
    }
    return 0;
}
