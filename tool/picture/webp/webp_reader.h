// The WebP reader: lossy, lossless and alpha WebP pictures decoded with libwebp into rows of
// colours for a picture_sink.
//
// - Colours are 8-bit RGBA, not premultiplied (libwebp's MODE_RGBA); alpha 255 without alpha.
// - The file is read into memory whole, at most 64 MB (webp_file_most); a larger one is refused.
// - Scaling: when the sink's smallest_wanted size is at most half the file's size in both
//   directions, libwebp's own scaler decodes at the smallest size that keeps the file's aspect
//   and is at least the wanted size both ways: the direction that needs the larger share gets
//   exactly its wanted size, the other its share rounded up. Otherwise the file's own size.
//   header.width and height are the delivered size, file_width and file_height the file's.
// - A still picture is decoded incrementally (WebPIDecode) into one buffer of the delivered
//   size, the file given to libwebp 64 KB at a time, and its rows are handed to the sink as
//   libwebp completes them.
// - An animation gives its first frame composed on its canvas (WebPAnimDecoder: the canvas
//   starts transparent, the background colour is ignored), at the canvas' size, unscaled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tool/picture/decoded/picture_sink.h"

// The largest file read: 64 MB, more than any picture a playfield takes needs.
inline constexpr std::size_t webp_file_most = std::size_t{64} << 20;

// The size delivered for a file of width x height when the sink wants at least wanted (the
// rule above): the file's own size unless wanted is at most half of it both ways.
picture_size webp_delivered_size(int width, int height, picture_size wanted);

// True when the bytes begin with "RIFF", four bytes of size, then "WEBP".
bool webp_signature(const std::uint8_t* bytes, std::size_t count);

// Decodes the WebP file (positioned at its start) into sink. Returns code 0; PICTURE_FILE_BROKEN
// for a damaged, truncated, too large or unsupported file; FILE_READ_ERROR when reading fails;
// GENERIC_MEMORY_NOT_AVAILABLE; or the sink's own refusal, each with its reason.
[[nodiscard]] decode_status webp_decode(std::FILE* file, picture_sink& sink);
