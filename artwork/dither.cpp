// Threshold, error diffusion (Floyd-Steinberg, Atkinson) and 4 x 4 ordered dither.
#include "artwork/dither.h"

#include <algorithm>
#include <array>

namespace {

// One share of a pixel's error and where it goes. diffuse depends on dx staying within -2 to 2
// (its margin) and dy within 0 to 2 (its three rows); a wider pattern needs both enlarged.
struct spread {
    int dx;
    int dy;
    float weight;
};

// The weights add up to 1, so the whole error is passed on. The targets lie to the right or below,
// on pixels not yet decided.
constexpr std::array<spread, 4> floyd_steinberg{{{1, 0, 7 / 16.0f}, {-1, 1, 3 / 16.0f}, {0, 1, 5 / 16.0f},
                                                 {1, 1, 1 / 16.0f}}};
constexpr std::array<spread, 6> atkinson{{{1, 0, 1 / 8.0f}, {2, 0, 1 / 8.0f}, {-1, 1, 1 / 8.0f}, {0, 1, 1 / 8.0f},
                                          {1, 1, 1 / 8.0f}, {0, 2, 1 / 8.0f}}};

// Error diffusion over three rows of error (the current one and the two below), each with two
// pixels of margin on either side so that no spread needs a bounds check across columns.
template <std::size_t n>
void diffuse(const rgba_picture& picture, const std::vector<std::uint8_t>& plane, int level,
             const std::array<spread, n>& spreads, std::vector<std::uint8_t>& bright)
{
    const int w = picture.width;
    constexpr int margin = 2;
    const std::size_t stride = static_cast<std::size_t>(w) + 2 * margin;
    std::vector<float> error(3 * stride, 0.0f);
    for (int y = 0; y < picture.height; ++y) {
        // The three rows are used in a ring, with rows[0] the current one. For y = 4 they are the
        // stored rows 1, 2 and 0.
        float* const rows[3] = {&error[(y % 3) * stride + margin], &error[((y + 1) % 3) * stride + margin],
                                &error[((y + 2) % 3) * stride + margin]};
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            // Error that reached a transparent pixel is dropped here, so it cannot leak across a
            // gap in the picture.
            if (!is_opaque(picture.pixels[i]))
                continue;
            // Can leave 0 to 255 and is not clamped. With Floyd-Steinberg at level 127, a first
            // pixel of 100 is dark and hands 100 x 7/16 = 43.75 to the right; a neighbour of 100
            // then reaches 143.75, turns bright and passes on shares of -111.25.
            const float value = plane[i] + rows[0][x];
            const bool on = value > level;
            bright[i] = on;
            const float rest = value - (on ? 255.0f : 0.0f);
            for (const spread& s : spreads)
                if (y + s.dy < picture.height)
                    rows[s.dy][x + s.dx] += rest * s.weight;
        }
        // The next y uses this stored row as its lowest one, so it must be empty by then, margins
        // included, or old error would be added a second time three rows further down.
        std::fill(rows[0] - margin, rows[0] - margin + stride, 0.0f);
    }
}

}  // namespace

std::vector<std::uint8_t> bright_decisions(const rgba_picture& picture, const std::vector<std::uint8_t>& plane,
                                           int level, dither_kind kind)
{
    std::vector<std::uint8_t> bright(plane.size(), 0);
    switch (kind) {
    case dither_kind::floyd_steinberg:
        diffuse(picture, plane, level, floyd_steinberg, bright);
        return bright;
    case dither_kind::atkinson:
        diffuse(picture, plane, level, atkinson, bright);
        return bright;
    case dither_kind::ordered:
    case dither_kind::none:
        // Both of these decide each pixel without regard to its neighbours and share the loop
        // below.
        break;
    }
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * picture.width + x;
            if (!is_opaque(picture.pixels[i]))
                continue;
            // Kept as a double because the ordered offsets are fractions. At level 127 the matrix
            // value 0 lowers the threshold to about 7.5 and 15 raises it to about 246.5.
            double threshold = level;
            if (kind == dither_kind::ordered)
                threshold += 255.0 * ((bayer_4x4[y % 4][x % 4] + 0.5) / 16.0 - 0.5);
            bright[i] = plane[i] > threshold;
        }
    return bright;
}
