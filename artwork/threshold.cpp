// Luminance histogram, Otsu's level and the border's side.
#include "artwork/threshold.h"

#include <algorithm>

#include "artwork/colour_difference.h"
#include "tool/picture/decoded/picture_border.h"

// Turns a picture into the brightness and coverage decisions used to split it in two. The
// luminance plane runs parallel to the picture's pixels, so functions taking both need a plane
// made from that same picture. Otsu's level works on any 256-level histogram: coverage_level feeds
// it alpha values, and the luminance histogram has the same type. The border functions share one
// list of border indices.
std::vector<std::uint8_t> luminance_plane(const rgba_picture& picture)
{
    std::vector<std::uint8_t> plane(picture.pixels.size());
    for (std::size_t i = 0; i < plane.size(); ++i)
        plane[i] = static_cast<std::uint8_t>(luminance(picture.pixels[i]));
    return plane;
}

level_histogram covered_luminance_histogram(const rgba_picture& picture, const std::vector<std::uint8_t>& plane,
                                            int alpha_level)
{
    level_histogram histogram{};
    for (std::size_t i = 0; i < plane.size(); ++i)
        if (picture.pixels[i].a > alpha_level)
            ++histogram[plane[i]];
    return histogram;
}

std::optional<int> otsu_level(const level_histogram& histogram)
{
    double total = 0.0;
    double total_sum = 0.0;
    int distinct = 0;
    for (int v = 0; v < 256; ++v) {
        total += histogram[v];
        total_sum += static_cast<double>(v) * histogram[v];
        distinct += histogram[v] != 0;
    }
    // Two distinct values guarantee some t with both classes filled, so the search below sets
    // first and last.
    if (distinct < 2)
        return std::nullopt;
    // Between-class variance times total^2: (mean_total * w0 - sum0)^2 / (w0 * w1), with the
    // counts w0, w1 and sum0 exact in double; equal classes give bitwise equal values.
    double best = -1.0;
    int first = 0;
    int last = 0;
    double w0 = 0.0;
    double sum0 = 0.0;
    // t stops at 254 because 255 would leave the upper class empty.
    for (int t = 0; t < 255; ++t) {
        w0 += histogram[t];
        sum0 += static_cast<double>(t) * histogram[t];
        const double w1 = total - w0;
        if (w0 == 0.0 || w1 == 0.0)
            continue;
        // With 10 pixels at 50 and 10 at 200, every t from 50 to 199 has w0 = 10 and sum0 = 500,
        // so d = 2500 x 10 / 20 - 500 = 750 and the variance is 5625. The level returned is (50 +
        // 199) / 2 = 124.
        const double d = total_sum * w0 / total - sum0;
        const double variance = d * d / (w0 * w1);
        if (variance > best) {
            best = variance;
            first = t;
            last = t;
        } else if (variance == best && last == t - 1) {
            last = t;
        }
    }
    return (first + last) / 2;
}

std::vector<std::size_t> border_indices(int width, int height)
{
    std::vector<std::size_t> indices;
    for_each_border_index(width, height, [&indices](std::size_t i) { indices.push_back(i); });
    return indices;
}

bool border_is_transparent(const rgba_picture& picture)
{
    const std::vector<std::size_t> border = border_indices(picture.width, picture.height);
    std::size_t transparent = 0;
    for (const std::size_t i : border)
        transparent += !is_opaque(picture.pixels[i]);
    // Exactly half is not enough: 4 transparent of 8 gives 8 > 8, false. An empty border also
    // gives false.
    return 2 * transparent > border.size();
}

int coverage_level(const rgba_picture& picture)
{
    const int opaque_level = opaque_alpha_least - 1;
    if (!border_is_transparent(picture))
        return opaque_level;
    level_histogram histogram{};
    for (const rgba_pixel& p : picture.pixels)
        ++histogram[p.a];
    // Alphas of only 0 and 40 give level 19, so the faint strokes count as covered; 100 and 255
    // give 177, which is cut to 127. A single alpha value has no Otsu level and falls back to 127.
    return std::min(opaque_level, otsu_level(histogram).value_or(opaque_level));
}

bool border_is_bright(const rgba_picture& picture, const std::vector<std::uint8_t>& plane, int level)
{
    // Bright pixels add one and dark ones take one away, so the sum must be signed; 6 bright of 10
    // leaves 2.
    long balance = 0;
    for (const std::size_t i : border_indices(picture.width, picture.height))
        if (is_opaque(picture.pixels[i]))
            balance += plane[i] > level ? 1 : -1;
    return balance > 0;
}
