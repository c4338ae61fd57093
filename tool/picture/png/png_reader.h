// The PNG reader: PNG pictures decoded with libpng into a decoded_picture, one palette index
// per pixel.
//
// - Indexed pictures (1, 2, 4, 8 bits) give their palette indices and their palette, scaled to
//   6 bits like a PCX palette (divided by 4 when any component exceeds 192).
// - Truecolour, greyscale and grey-with-alpha pictures keep every pixel's colour (rgba: 8 bits
//   per component, 16-bit samples taken by their high byte, low grey depths scaled up: 1 bit
//   0 or 255, 2 bits steps of 85, 4 bits steps of 17, so a picture gives the same whatever
//   depth its encoder chose) and get their colours numbered: the most frequent colour of the
//   border is 0, the others follow in order of first appearance, row by row from the top left.
//   A colour is red, green, blue and alpha; every fully transparent pixel (alpha 0, or the
//   colour a tRNS chunk names) counts as one colour. Palette: the colours themselves, each
//   component >> 2; the transparent one black. A picture of more than 256 colours keeps its
//   colours only (too_many_colours, indices 0).
// - Interlaced pictures are decoded pass by pass and give the same as their plain twins.
//
// Bounds: widths above 2045 are refused, as the PCX reader refuses them; heights above 65535
// (the most a PCX header can describe) are refused; a picture taller than 2048 rows keeps its
// size but no rows are decoded (decoded_picture.rows is 0). Chunks beside the picture (text,
// profiles, unknown ones) are not kept, a compressed one that inflates beyond 1 MB is refused,
// and the picture is decoded one row at a time into a buffer of one row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/picture/decoded/decoded_picture.h"

inline constexpr std::size_t png_signature_size = 8;
inline constexpr int png_max_height = 65535;

// True when the bytes begin with the eight bytes of the PNG signature.
bool png_signature(const std::uint8_t* bytes, std::size_t count);

// Decodes a PNG file into picture. Returns 0; FILE_OPEN_ERROR; PCX_LINE_TO_LONG for a width
// above 2045; GENERIC_MEMORY_NOT_AVAILABLE; PICTURE_FILE_BROKEN for anything else libpng or
// this reader refuses (bad signature, CRC or data, truncation, a missing end chunk, chunk
// limits, an indexed picture without palette). On failure picture holds no rows.
[[nodiscard]] int png_decode(const char* name, decoded_picture& picture);
