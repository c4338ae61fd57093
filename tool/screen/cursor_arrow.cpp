// The built-in mouse cursor: an arrow of 14 x 16 pixels with its tip at the top-left pixel.
#include <array>
#include <cstddef>

#include "tool/screen/screen_driver.h"

namespace {

// Turns a character drawing of the arrow into one byte per pixel and publishes it through
// cursor_arrow, the shape cursor_shape points to by default. The record holds a pointer to
// arrow_pixels, not a copy, so recolouring the bitmap shows up at the next draw. A reset rebuilds
// both from the constant drawing.
constexpr int arrow_width = 14;
constexpr int arrow_height = 16;
constexpr std::uint8_t arrow_transparent = 0;
constexpr std::uint8_t arrow_fill = 1;
constexpr std::uint8_t arrow_outline = 2;

// . transparent, # fill, O outline.
constexpr const char* arrow_rows[arrow_height] = {
    "OOOOOOOOOOOOOO",
    "O#########O...",
    "O#######OO....",
    "O######O......",
    "O#####O.......",
    "O#####O.......",
    "O######O......",
    "O#######O.....",
    "O##O#####O....",
    "O#O.O#####O...",
    "O#O..O#####O..",
    "OO....O#####O.",
    "OO.....O#####O",
    "O.......O####O",
    "O........O###O",
    "..........OOO.",
};

using arrow_bitmap = std::array<std::uint8_t, arrow_width * arrow_height>;

// Expands arrow_rows row by row without padding; being constexpr, it can serve the initialiser as
// well as each reset.
constexpr arrow_bitmap built_in_arrow()
{
    arrow_bitmap pixels{};
    for (int r = 0; r < arrow_height; ++r)
        for (int c = 0; c < arrow_width; ++c) {
            const char p = arrow_rows[r][c];
            // Row 1, column 1 is '#', so byte 1 * 14 + 1 = 15 becomes 1. Characters other than 'O'
            // and '#' turn transparent.
            pixels[static_cast<std::size_t>(r * arrow_width + c)] =
                p == 'O' ? arrow_outline : p == '#' ? arrow_fill : arrow_transparent;
        }
    return pixels;
}

// set_cursor_colors recolours the bitmap in place.
arrow_bitmap arrow_pixels = built_in_arrow();

constexpr cursor_shape_record built_in_record(std::uint8_t* pixels)
{
    return cursor_shape_record{.width = arrow_width,
                               .height = arrow_height,
                               .pixels = pixels,
                               .outline = arrow_outline,
                               .fill = arrow_fill,
                               .transparent = arrow_transparent};
}

}  // namespace

cursor_shape_record cursor_arrow = built_in_record(arrow_pixels.data());

// Assigns in place, so pointers to cursor_arrow and its pixels stay valid; a cursor already on the
// screen is not redrawn.
void cursor_arrow_reset()
{
    arrow_pixels = built_in_arrow();
    cursor_arrow = built_in_record(arrow_pixels.data());
}
