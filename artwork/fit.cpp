// Fitting a picture to the playfield with stb_image_resize.
#include "artwork/fit.h"

#include <algorithm>
#include <cmath>
#include <new>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

namespace {

// Square-pixel sampling rate over colour clock rate (both in MHz).
constexpr double ntsc_clock_width = (12.0 + 3.0 / 11.0) / 3.579545;
constexpr double pal_clock_width = 14.75 / 3.546894;
constexpr double clocks_per_playfield_pixel = 4.0;
constexpr double frame_lines_per_scanline = 2.0;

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
    // The region of the source the kept rows cover: all of it, or its top rows / uncut_rows.
    const float bottom = static_cast<float>(static_cast<double>(rows) / result.uncut_rows);
    static_assert(sizeof(rgba_pixel) == 4);
    const int done = stbir_resize_region(
        source.pixels.data(), source.width, source.height, source.width * 4, result.picture.pixels.data(),
        fit_width, rows, fit_width * 4, STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
        STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_SRGB, nullptr, 0.0f, 0.0f, 1.0f, bottom);
    result.ok = done != 0;
    return result;
}
