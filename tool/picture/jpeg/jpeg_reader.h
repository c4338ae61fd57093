// The JPEG reader: baseline and progressive JPEG files decoded with libjpeg-turbo into a
// picture_sink, one row at a time, as rows of colours (rgba, alpha 255).
//
// - Greyscale rows come as colours with red = green = blue; YCbCr and RGB files as their RGB;
//   CMYK and YCCK files (Adobe) are turned into RGB (see jpeg_reader.cpp for the rule).
// - The EXIF orientation (TIFF tag 274 of the APP1 Exif segment) is reported in the header;
//   the sink turns the picture.
// - The decoder scales down while decoding (1/2, 1/4 or 1/8) as far as the sink's
//   smallest_wanted allows; header.file_width/file_height keep the file's size.
// Bounds: the picture budget (picture_within_budget) is checked before anything is decoded; a
// progressive (or other multi-scan) file whose coefficients, kept for the whole picture, need
// more than jpeg_memory_most is refused before decoding, and libjpeg's memory manager is capped
// at the same figure (max_memory_to_use); a file of more than 500 scans is refused; rows are
// decoded one at a time into a buffer of one row. Cut files and entropy data that ends early
// or cannot be decoded are refused, not padded.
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
// sink's own refusal, the budget's refusal, GENERIC_MEMORY_NOT_AVAILABLE ("Not enough memory to
// decode it."), or PICTURE_FILE_BROKEN with one of the reasons:
//   "Damaged: <libjpeg's message>."  (a bad marker or table, corrupt entropy data...)
//   "Truncated: the file ends inside its picture data."
//   "A JPEG kind not read: N-bit samples."
//   "A JPEG kind not read: N colour components."
//   "Too large: this progressive JPEG needs N MB to decode, more than the 256 MB allowed."
//     ("multi-scan" instead of "progressive" for a sequential file of several scans)
//   "Too large: this JPEG needs more than the 256 MB allowed to decode."  (the cap reached)
//   "Damaged: the file has more than 500 scans."
[[nodiscard]] decode_status jpeg_decode(std::FILE* file, picture_sink& sink);
