// The console's colours: the 128 colour values of the Atari 2600 as 8-bit RGB, NTSC and PAL.
#pragma once

#include "artwork/console_colour.h"

enum class console_standard { ntsc, pal };

// The NTSC or the PAL colours, entry i the colour of value 2 i.
const console_rgb_palette& console_colours(console_standard console);
