// The PNG reader: libpng decodes the file and its transforms give the rows a sink takes, palette
// indices for an indexed picture (with the exact PLTE colours and tRNS alpha), 8-bit RGBA for
// all others.
// Bounds: a picture beyond picture_within_budget (30000 pixels a side, 400 megapixels) is
// refused; the sink refuses what it cannot hold (the whole-picture sink: a width above 2045;
// taller than 2048 rows it keeps the size only). Chunks beside the picture (text, profiles,
// unknown ones) are not kept, a compressed one that inflates beyond 1 MB is refused. A plain
// picture is decoded one row at a time into a buffer of one row, an interlaced one whole.
// An index beyond the palette is kept as it is (libpng's check is off) and names one of the
// unused entries, opaque black, as libspng shows it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/decoded/picture_sink.h"

inline constexpr std::size_t png_signature_size = 8;

// True when the bytes begin with the eight bytes of the PNG signature.
bool png_signature(const std::uint8_t* bytes, std::size_t count);

// Decodes the PNG file from the stream's current place (its signature) into sink: header, rows
// (each once, top to bottom), finish, then the rest of the file through its end chunk. Returns
// code 0; PICTURE_FILE_BROKEN with its reason for a damaged file (bad signature, header, CRC or
// data, truncation, a missing end chunk, an indexed picture without palette, chunk limits) or
// one beyond the budget; GENERIC_MEMORY_NOT_AVAILABLE; FILE_READ_ERROR when the stream fails;
// or the sink's own refusal.
[[nodiscard]] decode_status png_read(std::FILE* file, picture_sink& sink);

// Decodes a PNG file into picture through a decoded_picture_sink. Returns 0; FILE_OPEN_ERROR;
// PCX_LINE_TO_LONG for a width above 2045; GENERIC_MEMORY_NOT_AVAILABLE; FILE_READ_ERROR;
// PICTURE_FILE_BROKEN for anything else png_read refuses. On failure picture holds no rows.
[[nodiscard]] int png_decode(const char* name, decoded_picture& picture);
