// Nearest console colours by CIEDE2000, mean colours and the visibility mend.
#include "artwork/console_colour.h"

#include <cmath>
#include <limits>

namespace {

bool is_neutral(const lab_colour& lab) { return lab_chroma(lab) < neutral_chroma_most; }

// The nearest entry to target among 0 ... count - 1 that accept allows.
template <typename accept_fn>
int nearest_of(const console_lab_palette& palette, const lab_colour& target, int count, accept_fn accept)
{
    // Stays -1 when accept turns down every entry, which visible_foreground_entry relies on to
    // notice that nothing fits.
    int best = -1;
    double best_difference = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        if (!accept(i))
            continue;
        const double difference = ciede2000(target, palette.lab[i]);
        // Strictly smaller, so that the lowest entry wins a tie.
        if (difference < best_difference) {
            best_difference = difference;
            best = i;
        }
    }
    return best;
}

}  // namespace

console_lab_palette make_console_lab_palette(const console_rgb_palette& palette)
{
    console_lab_palette result;
    for (int i = 0; i < console_palette_entries; ++i) {
        result.rgb[i] = {palette[i][0], palette[i][1], palette[i][2]};
        result.lab[i] = lab_from_srgb(result.rgb[i]);
    }
    return result;
}

int nearest_console_entry(const console_lab_palette& palette, rgb_colour colour)
{
    const lab_colour target = lab_from_srgb(colour);
    // Limiting the search to the greys keeps a neutral source from landing on a tinted entry that
    // happens to measure nearer.
    const int count = is_neutral(target) ? grey_entries : console_palette_entries;
    return nearest_of(palette, target, count, [](int) { return true; });
}

std::optional<rgb_colour> mean_colour(std::span<const rgba_pixel> pixels)
{
    // Sums light times alpha and divides by the total alpha, so the scale of alpha cancels out. An
    // opaque white pixel beside a fully transparent black one gives pure white.
    linear_colour sum;
    double weight = 0.0;
    for (const rgba_pixel& p : pixels) {
        const linear_colour l = linear_from_srgb(rgb_of(p));
        sum.r += l.r * p.a;
        sum.g += l.g * p.a;
        sum.b += l.b * p.a;
        weight += p.a;
    }
    // An exact comparison is sound here, since the weight is a sum of whole alpha values.
    if (weight == 0.0)
        return std::nullopt;
    return srgb_from_linear({sum.r / weight, sum.g / weight, sum.b / weight});
}

// The test for a clash uses the full colour difference, but a replacement must differ in
// lightness, so a change of hue alone is not enough. On a background of L* 30 the candidates have
// L* 10 or less, or 50 or more. The nearest is sought to source, not to the clashing entry, so
// that the original colour steers the choice.
int visible_foreground_entry(const console_lab_palette& palette, int foreground_entry, int background_entry,
                             rgb_colour source)
{
    const lab_colour& background = palette.lab[background_entry];
    if (ciede2000(palette.lab[foreground_entry], background) >= visible_difference_least)
        return foreground_entry;
    const lab_colour target = lab_from_srgb(source);
    const auto apart = [&](int i) { return std::fabs(palette.lab[i].l - background.l) >= visible_lightness_apart; };
    const int count = is_neutral(target) ? grey_entries : console_palette_entries;
    const int moved = nearest_of(palette, target, count, apart);
    // Every palette has entries far apart in lightness (black and white); a palette without
    // them keeps the foreground.
    return moved >= 0 ? moved : foreground_entry;
}
