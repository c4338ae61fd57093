// The artwork stage: from a decoded picture of any colours to an indexed picture of
// background (0) and set (1) pixels, fitted to the playfield when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "artwork/background_colour.h"
#include "artwork/colour_difference.h"
#include "artwork/dither.h"
#include "artwork/fit.h"
#include "artwork/rgba_picture.h"

// Fitted pictures keep at most this many rows (video memory's rows).
inline constexpr int artwork_rows_most = 2048;
// Pictures taken in: at most this wide and tall (the decoders' bounds).
inline constexpr int artwork_source_width_most = 2045;
inline constexpr int artwork_source_height_most = 2048;

struct background_choice {
    enum class kind { none, automatic, given };
    kind how = kind::none;
    rgb_colour colour;  // for given
    double tolerance = background_tolerance_default;  // CIEDE2000 within which a pixel is the colour
};

// The options as the command line admits them (converter/options.cpp refuses every value
// outside these ranges): the stage takes them as they come.
struct artwork_options {
    int fit_width = 0;           // 0: the picture as it is; 20, 32 (batari Basic) or 40: fitted to that width
    std::optional<int> level;    // none; 0: automatic (Otsu); 1 ... 255: set above it
    dither_kind dither = dither_kind::none;
    bool invert = false;         // swap set and background, transparent pixels included
    background_choice background;
    console_standard console = console_standard::ntsc;
    int scanlines = 1;           // scanlines per row, 1 ... 8
};

enum class artwork_status {
    ok,
    bad_picture,      // size 0, larger than the bounds above, or pixels not width x height
    no_memory,        // the fitted picture could not be made
};

struct artwork_result {
    artwork_status status = artwork_status::ok;
    int width = 0;
    int height = 0;                     // rows kept: at most artwork_rows_most
    int uncut_rows = 0;                 // rows the fit asked for (height unless cut); height without fit
    std::vector<std::uint8_t> indices;  // width x height: 0 background, 1 set
    rgba_picture colours;               // the (fitted) source colours of the same pixels
    int level = -1;                     // the brightness level used (set above it); -1 by colour or shape
    std::string background;             // what is background, for the set-share warning
    std::vector<std::string> notices;   // lines to print, in order
};

// Decides every pixel of picture as background or set. Every decision is a function of the
// (fitted) picture and the options alone. A pixel is covered when its alpha is above
// coverage_level (a cut-out's coverage split, else half); uncovered pixels are background.
// - background by colour (options.background given, or automatic: border_colour): covered pixels
//   more than options.background.tolerance (CIEDE2000) from the colour are set, the rest
//   background; level and dither are not used. An automatic colour on a border without opaque
//   pixels gives the silhouette.
// - a cut-out (border mostly transparent) without level, dither or colour: its silhouette,
//   every covered pixel set.
// - else by brightness: the level given; without one, 127 when dithering, else Otsu's level
//   (127 for a picture of one luminance). Inside a cut-out, and in a photo (a picture without a
//   plain border, border_is_plain), the bright side is set. On a plain border the side of the
//   level that holds most of the opaque border pixels is background (a tie: the dark side; when
//   dithering without a level, the side at Otsu's level).
// invert then swaps set and background everywhere. Notices: the cut to artwork_rows_most rows,
// the automatic level with the reading and its side ("more than 256 colours: a photo (no plain
// border), its bright side set above 97 (Otsu); -i sets the dark side, -l# the level", or
// "fitted to 40 pixels: ..." for a fitted picture), the silhouette with its coverage level, the
// automatic background colour.
artwork_result run_artwork_stage(const rgba_picture& picture, const artwork_options& options);
// The same for a picture fitted already (fit_sink), options.fit_width its fit width.
artwork_result run_artwork_stage(fit_result fitted, const artwork_options& options);

// Set pixels counted for the warning on nearly empty or nearly full pictures.
struct set_share {
    std::size_t set = 0;
    std::size_t total = 0;
};

// Pixels whose index differs from background_index.
set_share count_set(std::span<const std::uint8_t> indices, int background_index);

// The warning line for a share under 2 % or over 90 % ("" otherwise), naming the background
// chosen: "warning: only 1.5 % of the pixels are set (background: the bright side); try -i, -g
// or -l#".
std::string set_share_warning(const set_share& share, const std::string& background);
