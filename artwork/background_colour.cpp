// The border's colour and the split between background and set by colour difference.
#include "artwork/background_colour.h"

#include <algorithm>
#include <array>

#include "artwork/threshold.h"

namespace {

// Packs the top 5 bits of each component into a number from 0 to 32767, which is why border_colour
// keeps 1 << 15 counters. (255, 128, 0) gives 31 << 10 | 16 << 5 | 0 = 32256.
constexpr int group_of(const rgba_pixel& p) { return (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3); }

// Each opaque pixel's difference to colour; 0 for transparent ones.
std::vector<double> differences(const rgba_picture& picture, rgb_colour colour)
{
    const lab_colour target = lab_from_srgb(colour);
    std::vector<double> result(picture.pixels.size(), 0.0);
    for (std::size_t i = 0; i < result.size(); ++i)
        if (is_opaque(picture.pixels[i]))
            result[i] = ciede2000(target, lab_from_srgb(rgb_of(picture.pixels[i])));
    return result;
}

// Takes the differences ready made, so that set_by_colour computes them once for both the
// tolerance and the decision.
double tolerance_of(const rgba_picture& picture, const std::vector<double>& difference)
{
    level_histogram histogram{};
    // Transparent pixels stay out: their placeholder difference of 0 would swell the first bin and
    // shift the split.
    for (std::size_t i = 0; i < difference.size(); ++i)
        if (is_opaque(picture.pixels[i]))
            ++histogram[std::min(255, static_cast<int>(difference[i] / difference_bin_width))];
    const std::optional<int> split = otsu_level(histogram);
    // The split bin still belongs to the background, so the tolerance is its upper edge. Split 19
    // gives 20 x 0.5 = 10.0: a difference of 9.9 lies in bin 19 and is background, 10.0 lies in
    // bin 20 and is set.
    const double tolerance = split ? (*split + 1) * difference_bin_width : 0.0;
    return std::max(tolerance, background_tolerance_least);
}

}  // namespace

std::optional<rgb_colour> border_colour(const rgba_picture& picture)
{
    const std::vector<std::size_t> border = border_indices(picture.width, picture.height);
    std::vector<std::uint32_t> counts(1 << 15, 0);
    int best = -1;
    for (const std::size_t i : border) {
        const rgba_pixel& p = picture.pixels[i];
        if (!is_opaque(p))
            continue;
        const int group = group_of(p);
        ++counts[group];
        // The strict comparison lets the group that reached a count first keep the lead in a tie.
        if (best < 0 || counts[group] > counts[best])
            best = group;
    }
    if (best < 0)
        return std::nullopt;
    linear_colour sum;
    // A second pass, because the winning group is known only after the whole border is counted. It
    // has at least one pixel, so the division by n below is defined.
    for (const std::size_t i : border) {
        const rgba_pixel& p = picture.pixels[i];
        if (is_opaque(p) && group_of(p) == best) {
            const linear_colour l = linear_from_srgb(rgb_of(p));
            sum.r += l.r;
            sum.g += l.g;
            sum.b += l.b;
        }
    }
    const double n = counts[best];
    return srgb_from_linear({sum.r / n, sum.g / n, sum.b / n});
}

double background_tolerance(const rgba_picture& picture, rgb_colour colour)
{
    return tolerance_of(picture, differences(picture, colour));
}

std::vector<std::uint8_t> set_by_colour(const rgba_picture& picture, rgb_colour colour)
{
    const std::vector<double> difference = differences(picture, colour);
    const double tolerance = tolerance_of(picture, difference);
    std::vector<std::uint8_t> set(difference.size(), 0);
    for (std::size_t i = 0; i < set.size(); ++i)
        set[i] = is_opaque(picture.pixels[i]) && difference[i] >= tolerance;
    return set;
}
