// The copy of the default font (data/tool.dat/default.fnt) that the program carries, for a
// start-up that finds the font file nowhere. The source holding it is generated at build time.
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t embedded_default_font[];
extern const std::size_t embedded_default_font_size;
