// The artwork stage in the conversion run.
#include "converter/artwork_run.h"

#include <cstdio>
#include <new>
#include <utility>

#include "artwork/artwork_stage.h"
#include "artwork/background_colour.h"
#include "artwork/console_colour.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"

// The option parser refuses -gRRGGBB,N outside these bounds.
static_assert(background_tolerance_least == 1 && background_tolerance_most == 100);

namespace {

// The width x height pixels on the screen, each its exact palette colour.
rgba_picture screen_colours(const loaded_picture& loaded, int width, int height)
{
    rgba_picture picture = make_rgba_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int index = screen_driver.get_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)) & 0xFF;
            const std::uint8_t* entry = loaded.palette.data() + 3 * index;
            picture.at(x, y) = {entry[0], entry[1], entry[2], loaded.alpha[static_cast<std::size_t>(index)]};
        }
    return picture;
}

artwork_options stage_options(const convert_options_record& options)
{
    artwork_options stage;
    stage.fit_width = options.fit_width;
    if (options.brightness_level != LEVEL_NONE)
        stage.level = options.brightness_level;
    stage.dither = options.dithering;
    stage.invert = options.invert;
    if (options.background_by_colour) {
        stage.background.how = options.background_colour_given ? background_choice::kind::given
                                                               : background_choice::kind::automatic;
        const std::uint32_t c = options.background_colour;
        stage.background.colour = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c)};
        stage.background.tolerance = options.background_tolerance;
    }
    stage.console = options.colour_table == COLOUR_TABLE_PAL ? console_standard::pal : console_standard::ntsc;
    stage.scanlines = options.scanlines_per_row;
    return stage;
}

// The colours the background table reads from the background pixels (index 0): a fully opaque
// pixel its own, a fully transparent one black (the console's screen where nothing is drawn) or
// the colour -gRRGGBB names, and a partly transparent one (a cut-out's fringe) none, so that
// the fringe does not colour a row.
void colour_transparent_background(artwork_result& result, const convert_options_record& options)
{
    rgba_pixel transparent{0, 0, 0, 255};
    if (options.background_by_colour && options.background_colour_given) {
        const std::uint32_t c = options.background_colour;
        transparent = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                       static_cast<std::uint8_t>(c), 255};
    }
    for (std::size_t i = 0; i < result.indices.size(); ++i) {
        rgba_pixel& p = result.colours.pixels[i];
        if (result.indices[i] != 0 || p.a == 255)
            continue;
        if (p.a == 0)
            p = transparent;
        else
            p.a = 0;
    }
}

// Palette entry index of picture: the mean colour of the pixels decided as index, in 6 bits.
void mean_entry(const artwork_result& result, std::uint8_t index, std::uint8_t* entry)
{
    std::vector<rgba_pixel> pixels;
    for (std::size_t i = 0; i < result.indices.size(); ++i)
        if (result.indices[i] == index)
            pixels.push_back(result.colours.pixels[i]);
    const rgb_colour mean = mean_colour(pixels).value_or(rgb_colour{});
    entry[0] = static_cast<std::uint8_t>(mean.r >> 2);
    entry[1] = static_cast<std::uint8_t>(mean.g >> 2);
    entry[2] = static_cast<std::uint8_t>(mean.b >> 2);
}

}  // namespace

bool artwork_stage_wanted(const convert_options_record& options, const loaded_picture& loaded)
{
    return options.fit_width != 0 || options.brightness_level != LEVEL_NONE || options.dithering != DITHER_NONE ||
           options.dithering_given || options.invert || options.background_by_colour || loaded.too_many;
}

artwork_run_result run_artwork(const convert_options_record& options, loaded_picture& loaded, int width,
                               int height)
{
    artwork_run_result run;
    run.how = artwork_run_result::outcome::no_memory;
    try {
        artwork_result result = loaded.fitted ? run_artwork_stage(std::move(loaded.fit), stage_options(options))
                                : loaded.kept ? run_artwork_stage(loaded.picture, stage_options(options))
                                              : run_artwork_stage(screen_colours(loaded, width, height), stage_options(options));
        if (result.status != artwork_status::ok)
            return run;
        // Notices are no warnings: -q leaves them out.
        if (!options.quiet) {
            for (const std::string& notice : result.notices)
                std::printf("\n%s", notice.c_str());
            if (options.fit_width != 0)
                std::printf("\nFitted size: %ix%i", result.width, result.height);
            std::fflush(stdout);
        }

        colour_transparent_background(result, options);
        decoded_picture decided;
        if (decoded_picture_start(decided, result.width, result.height) != NO_ERROR || decided.rows != result.height)
            return run;
        decided.pixels = result.indices;
        mean_entry(result, 0, decided.palette);
        mean_entry(result, 1, decided.palette + 3);
        if (decoded_picture_put(decided, 0, 0) != NO_ERROR)
            return run;

        run.width = result.width;
        run.height = result.height;
        run.background = std::move(result.background);
        run.colours = std::move(result.colours);
        run.indices = std::move(result.indices);
        run.how = artwork_run_result::outcome::done;
    } catch (const std::bad_alloc&) {
        run = artwork_run_result{};
        run.how = artwork_run_result::outcome::no_memory;
    }
    return run;
}

void warn_on_set_share(int width, int rows, int background, const std::string& what_is_background)
{
    set_share share;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            share.set += (screen_driver.get_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)) &
                          0xFF) != background;
    share.total = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows > 0 ? rows : 0);
    const std::string warning = set_share_warning(share, what_is_background);
    if (!warning.empty()) {
        std::printf("\n%s", warning.c_str());
        std::fflush(stdout);
    }
}
