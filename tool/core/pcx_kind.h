// Picture kinds of the PCX reader (the pcx_kind field), decided from bits per pixel and planes.
#pragma once

#include <cstdint>

// A kind is no result code: pcx_kind_unsupported shares the number 102 with the result
// PCX_UNSUPPORTED_KIND, but the two stand for different things and are named apart.
enum pcx_kind_value : std::int32_t {
    pcx_kind_256 = 1,            // 8 bits per pixel, one plane, palette at the end
    pcx_kind_planar = 2,         // 1 bit per pixel, four planes, palette in the header
    pcx_kind_unsupported = 102,  // every other layout
};
