// The picture's palette in 8-bit components for the colour tables: the toolkit's palette store
// (6-bit components) widened, with the exact values of a 256-colour PCX file's palette.
#pragma once

#include <array>
#include <cstdint>

using palette_8_bits = std::array<std::uint8_t, 256 * 3>;

// Every component of a 6-bit palette (256 triples) widened to 8 bits: the two high bits
// repeated below (0 gives 0, 63 and above give 255).
palette_8_bits widen_palette(const std::uint8_t* palette_6_bits);

// The palette of the picture loaded from the named file, given the palette it left in the store:
// for a regular file that is a 256-colour PCX file (one plane of 8 bits), each component of the
// file's palette (its last 768 bytes) where it is the stored component scaled up (the stored one
// is the file's divided by 4), else the stored component widened. Pipes and devices are not read
// again.
palette_8_bits source_palette(const char* name, const std::uint8_t* palette_6_bits);
