// The border's colour, whether the border is plain, and background by colour difference.
#include "artwork/background_colour.h"

#include <algorithm>
#include <array>

#include "artwork/threshold.h"

namespace {

// Five bits a component make a group of 0 to 32767, one for each counter in border_colour: 255,
// 128, 0 gives 31 << 10 | 16 << 5 | 0 = 32256.
constexpr int group_of(const rgba_pixel& p) { return (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3); }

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
        // The strict comparison keeps the earlier group on a tie: in the order A B B A, B reaches
        // two first and stays.
        if (best < 0 || counts[group] > counts[best])
            best = group;
    }
    if (best < 0)
        return std::nullopt;
    linear_colour sum;
    for (const std::size_t i : border) {
        const rgba_pixel& p = picture.pixels[i];
        if (is_opaque(p) && group_of(p) == best) {
            const linear_colour l = linear_from_srgb(rgb_of(p));
            sum.r += l.r;
            sum.g += l.g;
            sum.b += l.b;
        }
    }
    // At least 1, since best was set by a counted pixel.
    const double n = counts[best];
    return srgb_from_linear({sum.r / n, sum.g / n, sum.b / n});
}

std::vector<std::uint8_t> set_by_colour(const rgba_picture& picture, rgb_colour colour, double tolerance,
                                        int alpha_level)
{
    const lab_colour target = lab_from_srgb(colour);
    std::vector<std::uint8_t> set(picture.pixels.size(), 0);
    for (std::size_t i = 0; i < set.size(); ++i) {
        const rgba_pixel& p = picture.pixels[i];
        // The alpha test comes first and spares uncovered pixels the colour conversion and
        // difference. A difference equal to tolerance is still background.
        set[i] = p.a > alpha_level && ciede2000(target, lab_from_srgb(rgb_of(p))) > tolerance;
    }
    return set;
}

bool border_is_plain(const rgba_picture& picture)
{
    const std::optional<rgb_colour> colour = border_colour(picture);
    if (!colour)
        return false;
    const lab_colour target = lab_from_srgb(*colour);
    std::size_t opaque = 0;
    std::size_t near = 0;
    for (const std::size_t i : border_indices(picture.width, picture.height)) {
        const rgba_pixel& p = picture.pixels[i];
        if (!is_opaque(p))
            continue;
        ++opaque;
        near += ciede2000(target, lab_from_srgb(rgb_of(p))) <= plain_border_difference;
    }
    // Transparent border pixels count on neither side: with 200 opaque ones, 130 near pass the 120
    // needed and 110 do not. There is at least one opaque pixel here, as border_colour found a
    // colour.
    return static_cast<double>(near) >= plain_border_share_least * static_cast<double>(opaque);
}
