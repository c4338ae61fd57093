// The JPEG reader: baseline and progressive JPEG files decoded with libjpeg-turbo into a
// picture_sink, one row at a time, as rows of colours (rgba, alpha 255).
//
// - Greyscale rows come as colours with red = green = blue; YCbCr and RGB files as their RGB;
//   CMYK and YCCK files (Adobe) are turned into RGB (see jpeg_reader.cpp for the rule).
// - The EXIF orientation (TIFF tag 274 of the APP1 Exif segment) is reported in the header;
//   the sink turns the picture.
// - The decoder scales down while decoding (1/2, 1/4 or 1/8) as far as the sink's
//   smallest_wanted allows; header.file_width/file_height keep the file's size.
// Bounds: the picture budget (picture_within_budget) is checked before anything is decoded;
// libjpeg may hold at most jpeg_memory_most bytes, and a progressive (or other multi-scan)
// file whose coefficients need more is refused before decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tool/picture/decoded/picture_sink.h"

// libjpeg's memory cap: 256 MB holds the coefficients of a progressive 4:2:0 picture of about
// 85 megapixels (3 bytes a pixel), far beyond what a camera writes progressively.
inline constexpr long jpeg_memory_most = 256L * 1024 * 1024;

// True when the bytes begin with FF D8 FF (start of image, then the first marker).
bool jpeg_signature(const std::uint8_t* bytes, std::size_t count);

// Decodes the JPEG file from its current place (its start) into sink. Returns code 0, the
// sink's own refusal, the budget's refusal, GENERIC_MEMORY_NOT_AVAILABLE, or
// PICTURE_FILE_BROKEN with one of the reasons:
//   "Damaged: <libjpeg's message>."
//   "Truncated: the file ends inside its picture data."
//   "A JPEG kind not read: N-bit samples."
//   "A JPEG kind not read: N colour components."
//   "Too large: this progressive JPEG needs N MB to decode, more than the 256 MB allowed."
//   ("multi-scan" instead of "progressive" for a sequential file of several scans)
[[nodiscard]] decode_status jpeg_decode(std::FILE* file, picture_sink& sink);
