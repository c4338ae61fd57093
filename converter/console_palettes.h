// The console's colours: the 128 colour values of the Atari 2600 as 8-bit RGB.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int console_colour_count = 128;

// Entry i: red, green, blue (0 ... 255) of colour value 2 i.
using console_palette = std::array<std::array<std::uint8_t, 3>, console_colour_count>;

// The NTSC colours for COLOUR_TABLE_NTSC, the PAL colours for COLOUR_TABLE_PAL (NTSC for any
// other value).
const console_palette& console_colours(int colour_table);
