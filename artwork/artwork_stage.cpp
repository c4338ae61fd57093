// The artwork stage: fit, then the on/off decision by colour, shape or brightness.
#include "artwork/artwork_stage.h"

#include <cstdio>
#include <new>
#include <utility>

#include "artwork/background_colour.h"
#include "artwork/threshold.h"

namespace {

// The level of a brightness decision when dithering without a level: the middle.
constexpr int dither_level = 127;
// The level for a picture of one luminance, where Otsu's method has no split.
constexpr int flat_level = 127;

std::string hex_colour(rgb_colour c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

artwork_status check(const rgba_picture& picture)
{
    // A picture of exactly 2045 x 2048 still passes. Only the overload taking an unfitted picture
    // calls this, before it makes a copy or a fit.
    if (!rgba_picture_is_whole(picture) || picture.width > artwork_source_width_most ||
        picture.height > artwork_source_height_most)
        return artwork_status::bad_picture;
    return artwork_status::ok;
}

// Every covered pixel set (alpha above alpha_level).
void set_silhouette(artwork_result& result, bool invert, int alpha_level)
{
    for (std::size_t i = 0; i < result.indices.size(); ++i)
        result.indices[i] = result.colours.pixels[i].a > alpha_level;
    result.background = invert ? "the covered pixels" : "the transparent pixels";
}

// How a picture decided by brightness is read: which side it sets.
enum class reading { cut_out, photo, plain_background };

// Decides by brightness on the covered pixels (alpha above alpha_level); returns the notice's
// words on the reading and the level when the level was found by Otsu's method, else "".
std::string set_by_brightness(artwork_result& result, const artwork_options& options, bool cut_out,
                              int alpha_level)
{
    const rgba_picture& picture = result.colours;
    const std::vector<std::uint8_t> plane = luminance_plane(picture);
    bool automatic = false;
    // Evaluated on call: for the automatic level, or for the border's side when dithering without
    // a level. The two cases exclude each other, so it runs at most once a picture.
    const auto otsu = [&] {
        return otsu_level(covered_luminance_histogram(picture, plane, alpha_level)).value_or(flat_level);
    };
    // A level of 0 fails both this test and the next, so it asks for Otsu's level even with
    // dithering; only an absent level lets dithering fall back to 127.
    if (options.level && *options.level > 0) {
        result.level = *options.level;
    } else if (!options.level && options.dither != dither_kind::none) {
        result.level = dither_level;
    } else {
        automatic = true;
        result.level = otsu();
    }
    const reading how = cut_out ? reading::cut_out
                      : border_is_plain(picture) ? reading::plain_background
                                                 : reading::photo;
    bool set_bright = true;
    if (how == reading::plain_background) {
        // Dithering without a level decides at the middle, but the border's side is taken at the
        // picture's own split (Otsu's level), as without dithering, so that both agree on the side.
        const int side_level = !options.level && options.dither != dither_kind::none ? otsu() : result.level;
        // A border mostly brighter than side_level is the background, so the dark side is set: a
        // drawing at 40 on paper at 230, split at 120, sets the drawing.
        set_bright = !border_is_bright(picture, plane, side_level);
    }
    const std::vector<std::uint8_t> bright =
        bright_decisions(picture, plane, result.level, options.dither);
    // The alpha test is needed beside the brightness: bright_decisions gives 0 for transparent
    // pixels, which would match a false set_bright and be set with the dark side. The comparison
    // relies on bright holding just 0 and 1.
    for (std::size_t i = 0; i < result.indices.size(); ++i)
        result.indices[i] = picture.pixels[i].a > alpha_level && bright[i] == set_bright;
    // The words say what comes out once invert has swapped the sides.
    const bool shown_bright = set_bright != options.invert;
    result.background = shown_bright ? "the dark side" : "the bright side";
    if (!automatic)
        return "";
    const std::string read_as = how == reading::cut_out ? "cut-out"
                              : how == reading::photo   ? "a photo (no plain border)"
                                                        : "a picture on a plain background";
    const std::string other = shown_bright ? "dark" : "bright";
    return read_as + ", its " + (shown_bright ? "bright side set above " : "dark side set at or below ") +
           std::to_string(result.level) + " (Otsu); " +
           (options.invert ? "without -i the " + other + " side" : "-i sets the " + other + " side");
}

}  // namespace

namespace {

// The decisions on a picture whose (fitted) colours are in result.colours.
artwork_result decide(artwork_result result, const artwork_options& options, std::string prefix);

}  // namespace

artwork_result run_artwork_stage(const rgba_picture& picture, const artwork_options& options)
{
    artwork_result result;
    result.status = check(picture);
    if (result.status != artwork_status::ok)
        return result;
    // The fit reads the caller's picture by reference, so this path skips the copy below. A failed
    // fit comes back with ok false, which the other overload turns into a status.
    if (options.fit_width != 0) {
        fit_result fitted =
            fit_picture(picture, options.fit_width, options.console, options.scanlines, artwork_rows_most);
        return run_artwork_stage(std::move(fitted), options);
    }
    try {
        result.colours = picture;
    } catch (const std::bad_alloc&) {
        result.status = artwork_status::no_memory;
        return result;
    }
    result.uncut_rows = picture.height;
    return decide(std::move(result), options, "");
}

artwork_result run_artwork_stage(fit_result fitted, const artwork_options& options)
{
    artwork_result result;
    if (!fitted.ok || options.fit_width == 0) {
        result.status = artwork_status::no_memory;
        return result;
    }
    result.colours = std::move(fitted.picture);
    result.uncut_rows = fitted.uncut_rows;
    return decide(std::move(result), options, "fitted to " + std::to_string(options.fit_width) + " pixels");
}

namespace {

// The branches write indices as if invert were off, but result.background as it reads with invert
// applied; the single swap at the end brings the two together. A branch that inverted its own
// indices would be swapped back.
artwork_result decide(artwork_result result, const artwork_options& options, std::string prefix)
{
    try {
        // Sized first because set_silhouette and set_by_brightness loop over indices and fill it
        // in place; left empty, they would decide nothing.
        result.indices.assign(result.colours.pixels.size(), 0);
    } catch (const std::bad_alloc&) {
        // Starting from a fresh result drops the colours too, so a failure carries no half-made
        // picture.
        result = artwork_result{};
        result.status = artwork_status::no_memory;
        return result;
    }
    result.width = result.colours.width;
    result.height = result.colours.height;
    // True only when no level, dither or colour was asked for. A level of 0 counts as asked for,
    // so on a cut-out it splits by brightness instead of giving the silhouette.
    const bool by_default = !options.level && options.dither == dither_kind::none &&
                            options.background.how == background_choice::kind::none;
    if (prefix.empty())
        prefix = by_default ? "more than 256 colours" : "picture";
    if (result.uncut_rows > result.height)
        result.notices.push_back(prefix + ": " + std::to_string(result.uncut_rows) + " rows, cut to the first " +
                                 std::to_string(result.height));

    const bool cut_out = border_is_transparent(result.colours);
    // One level for all the branches, so colour, shape and brightness agree on which pixels are
    // covered.
    const int alpha_level = coverage_level(result.colours);
    const std::string covered = "every pixel of alpha above " + std::to_string(alpha_level) + " set";
    if (options.background.how != background_choice::kind::none) {
        std::optional<rgb_colour> colour = options.background.colour;
        // The border's colour replaces whatever colour the options hold and may be absent; a given
        // colour is always present, so the silhouette below is reached only in automatic mode.
        if (options.background.how == background_choice::kind::automatic)
            colour = border_colour(result.colours);
        if (colour) {
            result.indices = set_by_colour(result.colours, *colour, options.background.tolerance, alpha_level);
            result.background = (options.invert ? "all but colour " : "colour ") + hex_colour(*colour);
            if (options.background.how == background_choice::kind::automatic)
                result.notices.push_back(prefix + ": background " + hex_colour(*colour) +
                                         ", the border's most frequent colour; -gRRGGBB chooses another");
        } else {
            set_silhouette(result, options.invert, alpha_level);
            result.notices.push_back(prefix + ": no opaque border, " + covered);
        }
    } else if (cut_out && by_default) {
        set_silhouette(result, options.invert, alpha_level);
        result.notices.push_back(prefix + ": cut-out, " + covered + "; -l# thresholds inside it");
    } else {
        const std::string words = set_by_brightness(result, options, cut_out, alpha_level);
        // Empty words mean the level was given or is dithering's 127, and then there is nothing to
        // report. The -l# hint is left out once the user has chosen a level, 0 included.
        if (!words.empty())
            result.notices.push_back(prefix + ": " + words + (by_default ? ", -l# the level" : ""));
    }
    // Uncovered pixels, 0 in every branch until now, become set here as well.
    if (options.invert) {
        for (std::uint8_t& index : result.indices)
            index = !index;
    }
    return result;
}

}  // namespace

set_share count_set(std::span<const std::uint8_t> indices, int background_index)
{
    set_share share;
    share.total = indices.size();
    // Compared with background_index rather than 0, so an index of 0 counts as set when the
    // background is another index; each true comparison adds 1.
    for (const std::uint8_t index : indices)
        share.set += index != background_index;
    return share;
}

std::string set_share_warning(const set_share& share, const std::string& background)
{
    // An empty picture would divide by zero in the percentage below.
    if (share.total == 0)
        return "";
    // Whole-number products keep the bounds exact: of 1000 pixels, 19 set are few and 20 are not;
    // 900 are not many and 901 are.
    const bool few = 100 * share.set < 2 * share.total;   // under 2 %
    const bool many = 10 * share.set > 9 * share.total;   // over 90 %
    if (!few && !many)
        return "";
    char percent[16];
    // Rounding is for display only: 196 of 10000 is under 2 % and warns, yet prints as 2.0.
    std::snprintf(percent, sizeof percent, "%.1f", 100.0 * static_cast<double>(share.set) / share.total);
    return std::string("warning: ") + (few ? "only " : "") + percent + " % of the pixels are set (background: " +
           background + "); try -i, -g or -l#";
}
