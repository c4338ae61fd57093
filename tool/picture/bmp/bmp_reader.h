// The BMP reader: Windows and OS/2 bitmaps decoded by a small reader of our own into a
// picture_sink.
//
// - Headers: OS/2 BITMAPCOREHEADER (12 bytes), BITMAPINFOHEADER (40) with its V2 and V3
//   extensions (52, 56), V4 (108) and V5 (124); OS/2 2.x BITMAPINFOHEADER2 (64) as far as it
//   is a BITMAPINFOHEADER. Colour spaces and profiles are ignored.
// - 1, 2, 4 and 8 bits a pixel stay indexed: the colour table (blue, green, red and a byte
//   ignored; three bytes an entry behind a core header) is the palette, of biClrUsed entries or
//   2^bits when 0 (more than 2^bits are cut to 2^bits). An index beyond the table shows the
//   table's last colour (clamped), so that a sloppy writer's picture is still seen.
// - 16 bits: 5-5-5 without masks, the file's masks with BI_BITFIELDS (5-6-5 and others);
//   24 bits; 32 bits: blue, green, red and a fourth byte that is ignored (alpha 255) without
//   masks, as Windows defines BI_RGB; with BI_BITFIELDS the masks, alpha only from an alpha mask
//   (V3, V4, V5 headers and BI_ALPHABITFIELDS). A component of n < 8 bits has its bits
//   repeated to fill 8 (as ImageMagick expands them); one of more than 8 bits keeps its high 8.
// - Bottom-up (positive height) and top-down (negative height) files give the same picture;
//   uncompressed rows are read and handed out one at a time, in file order.
// - BI_RLE8 and BI_RLE4 are decoded into a whole picture of indices (bottom-up files need it):
//   pixels a run never sets stay index 0; a run past its row's end is cut at the row's end; a
//   delta past the last row ends the picture; the data may end without its end-of-bitmap code
//   once every row is reached.
// - The last row may lack its padding to 4 bytes; anything else shorter is truncated.
// Bounds: the size is checked with picture_within_budget before any row buffer is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tool/picture/decoded/picture_sink.h"

// The file header: "BM", file size, two reserved words, offset of the pixel data.
inline constexpr std::size_t bmp_file_header_size = 14;

// True when the bytes begin with "BM" and the rest of the 14-byte file header (and the
// information header's size, when given) is plausible.
bool bmp_signature(const std::uint8_t* bytes, std::size_t count);

// Decodes the BMP file (positioned at its start) into sink. Returns code 0; PICTURE_FILE_BROKEN
// for a damaged, truncated, too large or unsupported file; FILE_READ_ERROR when reading fails;
// GENERIC_MEMORY_NOT_AVAILABLE; or the sink's own refusal, each with its reason.
[[nodiscard]] decode_status bmp_decode(std::FILE* file, picture_sink& sink);
