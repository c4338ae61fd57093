// Fitting a picture to the playfield: a block average in linear light, then stb_image_resize.
#include "artwork/fit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include "artwork/colour_difference.h"
#include "tool/core/error_codes.h"

namespace {

// Square-pixel sampling rate over colour clock rate (both in MHz).
constexpr double ntsc_clock_width = (12.0 + 3.0 / 11.0) / 3.579545;
constexpr double pal_clock_width = 14.75 / 3.546894;
constexpr double clocks_per_playfield_pixel = 4.0;
constexpr double frame_lines_per_scanline = 2.0;

// A large picture is first reduced by whole blocks of pixels to at least this many times the
// fitted size, and only that goes through the filter: stb_image_resize takes some 220
// instructions a source pixel (sRGB to linear light, alpha weighting, the horizontal pass),
// the block mean about 35. A 1024 x 1024 photo fitted to 40 pixels (blocks of 6 x 1) takes
// 94 M instructions in the fit instead of 240 M, and its whole run 53 ms instead of 68. At
// four times the filter still has enough samples: the fitted colours stay within 0.1 - 0.3
// levels on average of the unreduced resize (0.6 at two times, 0.04 at eight).
constexpr int reduce_to_times = 4;

// Every 8-bit sRGB value in linear light, and the linear light at which the nearest 8-bit
// value passes from v to v + 1.
struct srgb_tables {
    double linear[256];
    float rounds_up[256];  // the last, 2, above any light: no value follows 255
    // The 8-bit value nearest to the bottom of each of 4096 equal steps of linear light. The
    // thresholds lie at least 1 / 255 / 12.92 = 1 / 3295 apart, so no step holds two of them:
    // the nearest value to any light in a step is this one or the next.
    std::uint8_t step_floor[4096];

    srgb_tables()
    {
        for (int v = 0; v < 256; ++v)
            linear[v] = srgb_to_linear(static_cast<std::uint8_t>(v));
        for (int v = 0; v < 255; ++v)
            rounds_up[v] = static_cast<float>(srgb_value_to_linear((v + 0.5) / 255.0));
        rounds_up[255] = 2.0f;
        int v = 0;
        for (int i = 0; i < 4096; ++i) {
            const float bottom = static_cast<float>(i) / 4096;
            while (bottom >= rounds_up[v])
                ++v;
            step_floor[i] = static_cast<std::uint8_t>(v);
        }
    }

    // The nearest 8-bit sRGB value to light l (0 ... 1).
    std::uint8_t encode(float l) const
    {
        const int step = std::clamp(static_cast<int>(l * 4096), 0, 4095);
        const int v = step_floor[step];
        return static_cast<std::uint8_t>(v + (l >= rounds_up[v]));
    }
};

const srgb_tables& tables()
{
    static const srgb_tables made;
    return made;
}

}  // namespace

double playfield_pixel_aspect(console_standard console, int scanlines)
{
    const double clock_width = console == console_standard::pal ? pal_clock_width : ntsc_clock_width;
    return clocks_per_playfield_pixel * clock_width / (frame_lines_per_scanline * scanlines);
}

int fitted_rows(int source_width, int source_height, int fit_width, console_standard console, int scanlines)
{
    const double rows = static_cast<double>(fit_width) * playfield_pixel_aspect(console, scanlines) *
                        source_height / source_width;
    return std::max(1, static_cast<int>(std::lround(rows)));
}

fitted_size fit_into(int source_width, int source_height, int fit_width, console_standard console, int scanlines,
                     int box_rows)
{
    fitted_size size;
    size.uncut_rows = fitted_rows(source_width, source_height, fit_width, console, scanlines);
    size.width = fit_width;
    size.rows = size.uncut_rows;
    if (box_rows > 0 && size.uncut_rows > box_rows) {
        size.rows = box_rows;
        size.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(fit_width) * box_rows /
                                                              size.uncut_rows)));
        size.uncut_rows = box_rows;
        size.boxed = true;
    }
    return size;
}

int batari_row_lines(int rows)
{
    // The kernel's 96 double lines shared by pfres = rows + 1 rows, the last one hidden.
    constexpr int standard_row_lines = 16;
    constexpr int kernel_double_lines = 96;
    return rows <= batari_standard_rows ? standard_row_lines : 2 * (kernel_double_lines / (rows + 1));
}

fitted_size batari_fit_into(int source_width, int source_height, int fit_width, console_standard console,
                            int box_rows)
{
    // The look's height in scanlines; rows is the most whose height is within half a row of it.
    const double look = static_cast<double>(fit_width) * playfield_pixel_aspect(console, 1) * source_height /
                        source_width;
    int rows = 1;
    for (int r = 1; r <= std::min(box_rows, batari_most_rows); ++r)
        if (r * batari_row_lines(r) <= look + batari_row_lines(r) / 2.0)
            rows = r;
    const double shown = static_cast<double>(rows) * batari_row_lines(rows);
    fitted_size size;
    size.width = fit_width;
    size.rows = size.uncut_rows = rows;
    if (shown < look - batari_row_lines(rows) / 2.0) {
        size.width = std::max(1, static_cast<int>(std::lround(fit_width * shown / look)));
        size.boxed = true;
    }
    return size;
}

int frame_picture_lines(console_standard console)
{
    return console == console_standard::pal ? 228 : 192;
}

fit_sink::fit_sink(int fit_width, console_standard console, int scanlines, int max_rows, int box_rows)
    : fit_width_(fit_width), console_(console), scanlines_(scanlines), max_rows_(max_rows), box_rows_(box_rows)
{
}

picture_size fit_sink::smallest_wanted(int width, int height, picture_orientation orientation) const
{
    const picture_size shown = oriented_size(width, height, orientation);
    if (shown.width < 1 || shown.height < 1)
        return {width, height};
    const fitted_size size = scanlines_ == batari_kernel_scanlines
                                 ? batari_fit_into(shown.width, shown.height, fit_width_, console_, box_rows_)
                                 : fit_into(shown.width, shown.height, fit_width_, console_, scanlines_, box_rows_);
    const picture_size wanted{reduce_to_times * size.width, reduce_to_times * size.rows};
    return oriented_size(wanted.width, wanted.height, orientation);
}

decode_status fit_sink::start(const picture_header& header)
{
    header_ = header;
    if (header.file_width < 1 || header.file_height < 1) {
        header_.file_width = header.width;
        header_.file_height = header.height;
    }
    if (const decode_status within = picture_within_budget(header_.file_width, header_.file_height); !within.ok())
        return within;
    if (const decode_status within = picture_within_budget(header.width, header.height); !within.ok())
        return within;
    shown_ = oriented_size(header.width, header.height, header.orientation);
    source_ = oriented_size(header_.file_width, header_.file_height, header.orientation);
    size_ = scanlines_ == batari_kernel_scanlines
                ? batari_fit_into(source_.width, source_.height, fit_width_, console_, box_rows_)
                : fit_into(source_.width, source_.height, fit_width_, console_, scanlines_, box_rows_);
    result_.uncut_rows = size_.uncut_rows;
    result_.boxed = size_.boxed;
    // Blocks of whole pixels that leave at least reduce_to_times the fitted size (1 x 1: none).
    block_width_ = std::max(1, shown_.width / (reduce_to_times * size_.width));
    block_height_ = std::max(1, shown_.height / (reduce_to_times * size_.uncut_rows));
    transposed_ = static_cast<int>(header.orientation) >= static_cast<int>(picture_orientation::transposed);
    try {
        reduced_ = make_rgba_picture((shown_.width + block_width_ - 1) / block_width_,
                                     (shown_.height + block_height_ - 1) / block_height_);
        if (header.indexed)
            row_.resize(static_cast<std::size_t>(header.width));
        if (block_width_ > 1 || block_height_ > 1) {
            // A stored row adds to one line of blocks: a row of them, or a column when turned.
            sums_.assign(4 * static_cast<std::size_t>(transposed_ ? reduced_.height : reduced_.width), 0.0);
            done_.assign(static_cast<std::size_t>(transposed_ ? reduced_.width : reduced_.height), false);
        }
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to fit it."};
    }
    return {};
}

void fit_sink::put_indices(int y, const std::uint8_t* indices)
{
    if (!header_.indexed || row_.empty())
        return;
    for (std::size_t x = 0; x < row_.size(); ++x)
        row_[x] = header_.palette[indices[x]];
    take_row(y, row_.data());
}

void fit_sink::put_colours(int y, const rgba_pixel* colours)
{
    if (!header_.indexed)
        take_row(y, colours);
}

// Where stored pixel (x, y) shows once turned.
fit_sink::point fit_sink::shown_at(int x, int y) const
{
    const int w = header_.width;
    const int h = header_.height;
    switch (header_.orientation) {
    case picture_orientation::upright: return {x, y};
    case picture_orientation::mirrored: return {w - 1 - x, y};
    case picture_orientation::upside_down: return {w - 1 - x, h - 1 - y};
    case picture_orientation::flipped: return {x, h - 1 - y};
    case picture_orientation::transposed: return {y, x};
    case picture_orientation::turned_right: return {h - 1 - y, x};
    case picture_orientation::transversed: return {h - 1 - y, w - 1 - x};
    case picture_orientation::turned_left: return {y, w - 1 - x};
    }
    return {x, y};
}

void fit_sink::take_row(int y, const rgba_pixel* row)
{
    if (y < 0 || y >= header_.height || reduced_.pixels.empty())
        return;
    const int w = header_.width;
    if (sums_.empty()) {
        // Small enough to keep whole: the pixels as they are.
        for (int x = 0; x < w; ++x) {
            const point at = shown_at(x, y);
            reduced_.at(at.x, at.y) = row[x];
        }
        return;
    }
    const srgb_tables& t = tables();
    const point first = shown_at(0, y);
    const int line = transposed_ ? first.x / block_width_ : first.y / block_height_;
    if (line != line_) {
        flush_line();
        if (done_[static_cast<std::size_t>(line)])
            out_of_order_ = true;
        line_ = line;
    }
    if (transposed_) {
        for (int x = 0; x < w; ++x) {
            const rgba_pixel p = row[x];
            double* sum = &sums_[4 * static_cast<std::size_t>(shown_at(x, y).y / block_height_)];
            const double weight = p.a;
            sum[0] += weight * t.linear[p.r];
            sum[1] += weight * t.linear[p.g];
            sum[2] += weight * t.linear[p.b];
            sum[3] += weight;
        }
        return;
    }
    // The pixels of each block of the row summed on their own, then added to the block's sums.
    const bool mirrored = first.x != 0;
    for (int bx = 0; bx < reduced_.width; ++bx) {
        const int end = std::min(shown_.width, (bx + 1) * block_width_);
        double r = 0;
        double g = 0;
        double b = 0;
        double a = 0;
        for (int x = bx * block_width_; x < end; ++x) {
            const rgba_pixel p = row[mirrored ? w - 1 - x : x];
            const double weight = p.a;
            r += weight * t.linear[p.r];
            g += weight * t.linear[p.g];
            b += weight * t.linear[p.b];
            a += weight;
        }
        double* sum = &sums_[4 * static_cast<std::size_t>(bx)];
        sum[0] += r;
        sum[1] += g;
        sum[2] += b;
        sum[3] += a;
    }
}

void fit_sink::flush_line()
{
    if (line_ < 0)
        return;
    const srgb_tables& t = tables();
    const int blocks = static_cast<int>(sums_.size() / 4);
    for (int k = 0; k < blocks; ++k) {
        const int bx = transposed_ ? line_ : k;
        const int by = transposed_ ? k : line_;
        double* sum = &sums_[4 * static_cast<std::size_t>(k)];
        if (sum[3] == 0) {
            reduced_.at(bx, by) = {0, 0, 0, 0};
        } else {
            const int count = (std::min(shown_.width, (bx + 1) * block_width_) - bx * block_width_) *
                              (std::min(shown_.height, (by + 1) * block_height_) - by * block_height_);
            const double per_alpha = 1.0 / sum[3];
            reduced_.at(bx, by) = {t.encode(static_cast<float>(sum[0] * per_alpha)),
                                   t.encode(static_cast<float>(sum[1] * per_alpha)),
                                   t.encode(static_cast<float>(sum[2] * per_alpha)),
                                   static_cast<std::uint8_t>(sum[3] / count + 0.5)};
        }
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
    done_[static_cast<std::size_t>(line_)] = true;
    line_ = -1;
}

decode_status fit_sink::finish()
{
    if (reduced_.pixels.empty())
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to fit it."};
    flush_line();
    if (out_of_order_)
        return {PICTURE_FILE_BROKEN, "The decoder gave its rows out of order."};
    const int rows = std::min(result_.uncut_rows, max_rows_);
    const int width = size_.width;
    try {
        result_.picture = make_rgba_picture(width, rows);
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to fit it."};
    }
    // The region of the reduced picture the kept rows cover: all of its width and rows, or its
    // top rows / uncut_rows; the last block of a reduced row or column may hold fewer pixels.
    const double cover_x = static_cast<double>(shown_.width) / (block_width_ * reduced_.width);
    const double cover_y = static_cast<double>(shown_.height) / (block_height_ * reduced_.height);
    const float right = static_cast<float>(cover_x);
    const float bottom = static_cast<float>(static_cast<double>(rows) / result_.uncut_rows * cover_y);
    static_assert(sizeof(rgba_pixel) == 4);
    const int done = stbir_resize_region(
        reduced_.pixels.data(), reduced_.width, reduced_.height, reduced_.width * 4, result_.picture.pixels.data(),
        width, rows, width * 4, STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
        STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_SRGB, nullptr, 0.0f, 0.0f, right, bottom);
    reduced_ = rgba_picture{};
    sums_ = {};
    result_.ok = done != 0;
    if (!result_.ok)
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to fit it."};
    return {};
}

fit_result fit_picture(const rgba_picture& source, int fit_width, console_standard console, int scanlines,
                       int max_rows)
{
    fit_sink sink(fit_width, console, scanlines, max_rows);
    picture_header header;
    header.width = header.file_width = source.width;
    header.height = header.file_height = source.height;
    if (!sink.start(header).ok())
        return sink.take_result();
    for (int y = 0; y < source.height; ++y)
        sink.put_colours(y, &source.at(0, y));
    (void)sink.finish();
    return sink.take_result();
}
