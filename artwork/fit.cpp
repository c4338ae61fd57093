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

// The picture of the means of block_width x block_height blocks of source, colours averaged in
// linear light weighted by alpha, alpha averaged. The blocks at the right and bottom edges
// hold what is left.
rgba_picture block_means(const rgba_picture& source, int block_width, int block_height)
{
    const srgb_tables& t = tables();
    const int width = (source.width + block_width - 1) / block_width;
    const int height = (source.height + block_height - 1) / block_height;
    rgba_picture reduced = make_rgba_picture(width, height);
    std::vector<double> sums(static_cast<std::size_t>(width) * 4);
    for (int by = 0; by < height; ++by) {
        std::fill(sums.begin(), sums.end(), 0.0);
        const int top = by * block_height;
        const int bottom = std::min(source.height, top + block_height);
        for (int y = top; y < bottom; ++y) {
            const rgba_pixel* row = &source.at(0, y);
            for (int bx = 0; bx < width; ++bx) {
                const int end = std::min(source.width, (bx + 1) * block_width);
                double r = 0;
                double g = 0;
                double b = 0;
                double a = 0;
                for (int x = bx * block_width; x < end; ++x) {
                    const rgba_pixel p = row[x];
                    const double weight = p.a;
                    r += weight * t.linear[p.r];
                    g += weight * t.linear[p.g];
                    b += weight * t.linear[p.b];
                    a += weight;
                }
                double* sum = &sums[4 * static_cast<std::size_t>(bx)];
                sum[0] += r;
                sum[1] += g;
                sum[2] += b;
                sum[3] += a;
            }
        }
        for (int bx = 0; bx < width; ++bx) {
            const double* sum = &sums[4 * static_cast<std::size_t>(bx)];
            if (sum[3] == 0) {
                reduced.at(bx, by) = {0, 0, 0, 0};
                continue;
            }
            const int count = (std::min(source.width, (bx + 1) * block_width) - bx * block_width) * (bottom - top);
            const double per_alpha = 1.0 / sum[3];
            reduced.at(bx, by) = {t.encode(static_cast<float>(sum[0] * per_alpha)),
                                  t.encode(static_cast<float>(sum[1] * per_alpha)),
                                  t.encode(static_cast<float>(sum[2] * per_alpha)),
                                  static_cast<std::uint8_t>(sum[3] / count + 0.5)};
        }
    }
    return reduced;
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

fit_result fit_picture(const rgba_picture& source, int fit_width, console_standard console, int scanlines,
                       int max_rows)
{
    fit_result result;
    result.uncut_rows = fitted_rows(source.width, source.height, fit_width, console, scanlines);
    const int rows = std::min(result.uncut_rows, max_rows);
    try {
        result.picture = make_rgba_picture(fit_width, rows);
    } catch (const std::bad_alloc&) {
        return result;
    }
    // Blocks of whole pixels that leave at least reduce_to_times the fitted size (1 x 1: none).
    const int block_width = std::max(1, source.width / (reduce_to_times * fit_width));
    const int block_height = std::max(1, source.height / (reduce_to_times * result.uncut_rows));
    rgba_picture reduced;
    if (block_width > 1 || block_height > 1) {
        try {
            reduced = block_means(source, block_width, block_height);
        } catch (const std::bad_alloc&) {
            return result;
        }
    }
    const rgba_picture& input = reduced.pixels.empty() ? source : reduced;
    // The region of the input the kept rows cover: the source's width and all of its rows, or
    // its top rows / uncut_rows; the last block of a reduced row or column may hold fewer pixels.
    const double cover_x = static_cast<double>(source.width) / (block_width * input.width);
    const double cover_y = static_cast<double>(source.height) / (block_height * input.height);
    const float right = static_cast<float>(cover_x);
    const float bottom = static_cast<float>(static_cast<double>(rows) / result.uncut_rows * cover_y);
    static_assert(sizeof(rgba_pixel) == 4);
    const int done = stbir_resize_region(
        input.pixels.data(), input.width, input.height, input.width * 4, result.picture.pixels.data(), fit_width,
        rows, fit_width * 4, STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
        STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_SRGB, nullptr, 0.0f, 0.0f, right, bottom);
    result.ok = done != 0;
    return result;
}
