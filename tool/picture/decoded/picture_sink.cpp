// What every picture sink shares: the turned size, the budget, the sizes taken by default.
#include "tool/picture/decoded/picture_sink.h"

#include <cstdio>

#include "tool/core/error_codes.h"

// Works out a picture's size after turning and holds sizes to the shared budget, which sinks apply
// by default through takes_size and gif_decode_frames applies directly, having no sink.
picture_size oriented_size(int width, int height, picture_orientation orientation)
{
    // Relies on the enum's order: values 5 to 8 swap the sides, so 4000 x 3000 under turned_right
    // (6) gives 3000 x 4000.
    return static_cast<int>(orientation) >= static_cast<int>(picture_orientation::transposed)
               ? picture_size{height, width}
               : picture_size{width, height};
}

decode_status picture_within_budget(int width, int height)
{
    // Both limits matter: 30000 x 13333 (399,990,000 pixels) passes, while 30000 x 13334
    // (400,020,000) is refused though each side fits.
    if (width >= 1 && height >= 1 && width <= picture_side_most && height <= picture_side_most &&
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= picture_pixels_most)
        return {};
    char text[160];
    if (width < 1 || height < 1) {
        std::snprintf(text, sizeof text, "Damaged: the file gives a size of %d x %d pixels.", width, height);
        return {PICTURE_FILE_BROKEN, text};
    }
    std::snprintf(text, sizeof text,
                  "The picture is %d x %d pixels, more than the %d x %d and %d megapixels read.", width, height,
                  picture_side_most, picture_side_most, static_cast<int>(picture_pixels_most / 1'000'000));
    return {PICTURE_FILE_BROKEN, text};
}

decode_status picture_sink::takes_size(int width, int height) const
{
    return picture_within_budget(width, height);
}
