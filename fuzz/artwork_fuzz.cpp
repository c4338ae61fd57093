// The artwork stage on arbitrary small pictures and options.
//
// Every result is checked against the stage's bounds: status ok, width x height indices of 0 or
// 1 with the colours of the same size, the picture's own size and colours without a fit, the
// fit's width and fitted_rows (cut to artwork_rows_most) with one; invert gives every index
// swapped. The streamed fit (fit_sink) fed the rows top down gives the stage's fitted colours
// (fit_picture's), and the stage on it gives the same indices; fed bottom up it gives the same
// picture, within a level or two where block sums add in another order; cut to fewer rows it
// gives the top rows of the uncut fit.
//
// Input: width and height (2 bytes each, little-endian), each 1 + value % 300, the height then
// cut to the bounds below; an option byte (bits 0-1 the fit: 0, 20, 40, 0; bits 2-3 the
// dither; bit 4 invert; bit 5 PAL; bits 6-7 the background: none, automatic, given, none); the
// level's kind (value % 3: none, automatic, given) and its value (1 + value % 255); scanlines
// (1 + value % 8); the given background's red, green, blue; a third fit (0 none, 1 the rows
// bottom up, 2 ...: cut to at most 1 + (value - 2) % rows rows); then the pixels, 4 bytes each
// (red, green, blue, alpha), repeated when the input is short.
#include <algorithm>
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

constexpr std::size_t header_bytes = 12;
constexpr int side_most = 300;
// Bounds on the work of one input, so that the fuzzer runs more than 1000 inputs a second: at most
// this many pixels in, and at most this many fitted pixels out (a taller picture keeps the rows
// that stay within both, down to one row). Under the sanitizers and the fuzzer's comparison
// tracing stb_image_resize takes about 0.45 microseconds a fitted pixel; a fit cut at
// artwork_rows_most rows (40 x 2048 pixels) took 75 ms an input, and pictures of 4096 pixels
// ran 220 inputs a second. The cut itself is fuzzed through fit_sink's own row bound.
constexpr int pixels_most = 384;
constexpr int fitted_pixels_most = 240;

struct fuzz_case {
    rgba_picture picture;
    artwork_options options;
    // A third fit, one at most as the fit is the costly part: 0 none, 1 the rows bottom up,
    // 2 ...: at most 1 + (extra - 2) % rows rows kept.
    int extra = 0;
};

fuzz_case read_case(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t head[header_bytes] = {};
    std::memcpy(head, data, size < header_bytes ? size : header_bytes);
    fuzz_case c;
    const int width = 1 + (head[0] | head[1] << 8) % side_most;
    int height = std::min(1 + (head[2] | head[3] << 8) % side_most, pixels_most / width);
    constexpr int fit_widths[4] = {0, 20, 40, 0};
    c.options.fit_width = fit_widths[head[4] & 3];
    c.options.dither = static_cast<dither_kind>(head[4] >> 2 & 3);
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
    if (c.options.fit_width != 0) {
        while (height > 1 && c.options.fit_width * fitted_rows(width, height, c.options.fit_width, c.options.console,
                                                               c.options.scanlines) > fitted_pixels_most)
            height = std::max(1, height * 3 / 4);
    }
    c.extra = head[11];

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

// Colours of pixels this transparent are left out of a comparison within a tolerance: a colour
// is its filtered sum over the filtered alpha, so near alpha 0 the smallest change in the
// filter's weights moves it anywhere (at alpha 0 one fit gave 10 10 10, the other 0 0 0).
constexpr int compared_alpha_least = 8;

// Whether a fit gives the stage's fitted colours and rows: exactly (tolerance 0), or each
// channel within tolerance, the colours only where both pixels are compared_alpha_least opaque.
bool same_fit(const fit_result& fit, const artwork_result& result, int tolerance)
{
    const rgba_picture& a = fit.picture;
    const rgba_picture& b = result.colours;
    if (!fit.ok || fit.uncut_rows != result.uncut_rows || a.width != b.width || a.height != b.height ||
        a.pixels.size() != b.pixels.size())
        return false;
    if (tolerance == 0)
        return a.pixels == b.pixels;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const rgba_pixel p = a.pixels[i];
        const rgba_pixel q = b.pixels[i];
        if (std::abs(p.a - q.a) > tolerance)
            return false;
        if (std::min(p.a, q.a) >= compared_alpha_least &&
            (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance))
            return false;
    }
    return true;
}

// The picture through a fit_sink, its rows top down or bottom up, at most max_rows kept.
fit_result streamed_fit(const fuzz_case& c, bool bottom_up, int max_rows = artwork_rows_most)
{
    fit_sink sink(c.options.fit_width, c.options.console, c.options.scanlines, max_rows);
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
    artwork_result other;
    if (c.options.fit_width == 0) {
        other = run_artwork_stage(c.picture, inverted);
    } else {
        // The streamed fit, rows top down, is fit_picture's (the stage's colours), and the stage
        // on it decides alike.
        fit_result top_down = streamed_fit(c, false);
        check(same_fit(top_down, result, 0));
        fit_result copy = top_down;
        const artwork_result streamed = run_artwork_stage(std::move(top_down), c.options);
        check(streamed.status == artwork_status::ok && streamed.indices == result.indices &&
              streamed.level == result.level && streamed.notices == result.notices);
        other = run_artwork_stage(std::move(copy), inverted);
        // Bottom up the block sums add in another order: two levels apart at most after the
        // filter.
        if (c.extra == 1)
            check(same_fit(streamed_fit(c, true), result, 2));
        // Cut to fewer rows, the fit keeps the top rows at the uncut scale: the uncut fit's top
        // rows, within a level or two where the filter's weights come from another scale.
        if (c.extra >= 2) {
            const int rows = 1 + (c.extra - 2) % result.height;
            const fit_result cut = streamed_fit(c, false, rows);
            check(cut.ok && cut.uncut_rows == result.uncut_rows && cut.picture.width == result.width &&
                  cut.picture.height == rows);
            artwork_result top = result;
            top.colours.height = rows;
            top.colours.pixels.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(result.width));
            check(same_fit(cut, top, 2));
        }
    }
    check(other.status == artwork_status::ok && other.indices.size() == result.indices.size());
    for (std::size_t i = 0; i < result.indices.size(); ++i)
        check(other.indices[i] == 1 - result.indices[i]);
    return 0;
}
