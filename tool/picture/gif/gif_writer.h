// The GIF writer: frames of one size in memory as a looping animated GIF89a file, encoded by giflib.
#pragma once

#include <cstdint>

// The code gif_save_frames returns for a request it refuses; the PCX and PNG writers give the
// same 1 for a picture they cannot describe.
inline constexpr int gif_request_refused = 1;

// Sizes and delays a GIF's 16-bit fields hold.
inline constexpr int gif_size_most = 65535;
inline constexpr int gif_delay_most = 65535;

// Writes frames pictures of width x height palette indices, stacked top to bottom in pixels
// (frames x height rows of width, the first frame's top row first), as one GIF89a file: the
// global colour map is the whole palette (256 red, green, blue triples of 8-bit components,
// written as they are), a NETSCAPE2.0 extension makes it loop forever, and each frame is a
// full-size image kept on screen (disposal 1, no transparency) for delay_centiseconds.
// Returns 0 NO_ERROR; gif_request_refused for a null pointer, a width, height or frame count
// outside 1 ... 65535 or a delay outside 0 ... 65535 (no file is made); FILE_OPEN_ERROR when
// the file cannot be created; PICTURE_FILE_BROKEN when the file is not written whole (giflib
// or the file refuses a write, or closing fails); GENERIC_MEMORY_NOT_AVAILABLE when giflib runs
// out of memory. After a failure the regular file written under the name is removed, so no
// partial picture stays (a file that was there before is gone with it); a device or a symbolic
// link is left as the failed write left it.
[[nodiscard]] int gif_save_frames(const char* name, int width, int height, int frames,
                                  const std::uint8_t* pixels, const std::uint8_t* palette,
                                  int delay_centiseconds);
