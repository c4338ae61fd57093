// The artwork stage in the conversion run.
#include "converter/artwork_run.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "artwork/artwork_stage.h"
#include "artwork/background_colour.h"
#include "artwork/console_colour.h"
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

// A picture fitted into fewer columns than the fit width, to keep within the box's rows: put
// in the middle, background columns on both sides (the left one fewer for an odd count), their
// colours transparent black.
void centre_in_fit_width(artwork_result& result, int fit_width)
{
    const int width = result.width;
    if (width >= fit_width)
        return;
    const int left = (fit_width - width) / 2;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(fit_width) * static_cast<std::size_t>(result.height), 0);
    rgba_picture colours = make_rgba_picture(fit_width, result.height, rgba_pixel{0, 0, 0, 0});
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit_width) + static_cast<std::size_t>(left + x)] =
                result.indices[from];
            colours.at(left + x, y) = result.colours.pixels[from];
        }
    result.indices = std::move(indices);
    result.colours = std::move(colours);
    result.width = fit_width;
}

// The line that says the fit kept within the frame (or the rows of -y#), and how to keep every row.
std::string box_notice(const convert_options_record& options, const artwork_result& result)
{
    const std::string size = std::to_string(result.width) + " x " + std::to_string(result.height);
    if (options.preset == PRESET_BATARI) {
        const std::string box = options.fit_rows == FIT_ROWS_FRAME
                                    ? "batari Basic's " + std::to_string(batari_standard_rows) + " standard rows"
                                    : "-y" + std::to_string(options.fit_rows);
        return "fitted to " + size + " (" + box + ")" +
               (options.fit_rows < batari_most_rows ? "; -y31 gives up to 31 rows" : "");
    }
    const std::string box = options.fit_rows == FIT_ROWS_FRAME
                                ? (options.colour_table == COLOUR_TABLE_PAL ? "the PAL frame" : "the NTSC frame")
                                : "-y" + std::to_string(options.fit_rows);
    return "fitted to " + size + " (" + box + "); -y0 keeps every row";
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
    stage.console = console_of_table(options.colour_table);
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


}  // namespace

bool artwork_stage_wanted(const convert_options_record& options, const loaded_picture& loaded)
{
    return options.fit_width != 0 || options.brightness_level != LEVEL_NONE || options.dithering != dither_kind::none ||
           options.dithering_given || options.invert || options.background_by_colour || loaded.too_many;
}

artwork_run_result run_artwork(const convert_options_record& options, loaded_picture& loaded, int width,
                               int height)
{
    artwork_run_result run;
    run.how = artwork_run_result::outcome::no_memory;
    try {
        const bool boxed = loaded.fitted && loaded.fit.boxed;
        artwork_result result = loaded.fitted ? run_artwork_stage(std::move(loaded.fit), stage_options(options))
                                : loaded.kept ? run_artwork_stage(loaded.picture, stage_options(options))
                                              : run_artwork_stage(screen_colours(loaded, width, height), stage_options(options));
        if (result.status != artwork_status::ok)
            return run;
        // The background table's colours first, then the columns around a narrower fit, which
        // weigh nothing in it.
        colour_transparent_background(result, options);
        if (boxed)
            centre_in_fit_width(result, options.fit_width);
        // Notices are no warnings: -q leaves them out.
        if (!options.quiet) {
            if (boxed)
                std::printf("\n%s", box_notice(options, result).c_str());
            for (const std::string& notice : result.notices)
                std::printf("\n%s", notice.c_str());
            if (options.fit_width != 0)
                std::printf("\nFitted size: %ix%i", result.width, result.height);
            std::fflush(stdout);
        }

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

void print_set_share_warning(const set_share& share, const std::string& what_is_background)
{
    const std::string warning = set_share_warning(share, what_is_background);
    if (!warning.empty()) {
        std::printf("\n%s", warning.c_str());
        std::fflush(stdout);
    }
}
