// The artwork stage in the conversion run: when it runs, how the loaded picture goes into it,
// and how its result reaches the screen for the encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "artwork/artwork_stage.h"
#include "artwork/rgba_picture.h"
#include "converter/options.h"
#include "converter/picture_load.h"

// True when one of the stage's options (-w, -l, -e, -i, -g) was given, or the picture has more
// than 256 colours.
bool artwork_stage_wanted(const convert_options_record& options, const loaded_picture& loaded);

// What the stage gave the run.
struct artwork_run_result {
    enum class outcome { done, no_memory } how = outcome::done;
    int width = 0;
    int height = 0;
    std::string background;             // what is background, for the set-share warning
    // The fitted source colours and the decisions (0 background, 1 set), width x height each:
    // the source colours of each row's set and background pixels for the colour tables; a fully
    // transparent background pixel comes as opaque black (or the colour -gRRGGBB names), a partly
    // transparent one with alpha 0, so that it weighs nothing.
    rgba_picture colours;
    std::vector<std::uint8_t> indices;
};

// Runs the stage on the loaded picture: its fitted picture, its kept colours, or for a picture
// of indices the width x height pixels on the screen in their exact colours. Prints the stage's
// notices and the fitted size (not with -q). The result's indices (0 background, 1 set) are
// the picture from here on; a picture fitted into fewer columns is centred in the fit width.
artwork_run_result run_artwork(const convert_options_record& options, loaded_picture& loaded, int width,
                               int height);

// The warning line on a picture whose set pixels are under 2 % or over 90 %, printed when
// there is one; what_is_background names the background chosen.
void print_set_share_warning(const set_share& share, const std::string& what_is_background);
