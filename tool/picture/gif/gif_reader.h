// The GIF reader: a GIF's first frame handed to a picture sink as an indexed picture, and every
// frame of an animation composed as browsers show it, both decoded with giflib frame by frame.
//
// - The picture is the logical screen; the first frame is drawn at its rectangle, clipped to
//   the screen, and interlaced frames come out de-interlaced.
// - Its palette is the frame's local colour map, else the global one, exact in 8 bits, with
//   alpha 0 on the transparent index of the frame's graphics control extension.
// - Pixels whose index lies beyond the colour map show that palette entry: black.
// Reasons given on refusal:
//   "Damaged: <giflib's own message>." (PICTURE_FILE_BROKEN; GENERIC_MEMORY_NOT_AVAILABLE
//   with "<giflib's own message>." when giflib runs out of memory),
//   "Truncated: the file ends inside its picture data.",
//   "Damaged: the file holds no picture.",
//   "Damaged: Neither global nor local color map." (giflib's text for a frame without colours),
//   "The file could not be read." (FILE_READ_ERROR),
//   picture_within_budget's sentence for a screen beyond the budget, and for the frames
//   "The animation has more than 1024 frames, more than are read.".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "tool/picture/decoded/picture_sink.h"
#include "tool/picture/decoded/rgba_pixel.h"

inline constexpr std::size_t gif_signature_size = 6;

// The most frames gif_decode_frames hands out; a file with more is refused.
inline constexpr int gif_frames_most = 1024;

// True when the bytes begin with "GIF87a" or "GIF89a".
bool gif_signature(const std::uint8_t* bytes, std::size_t count);

// Decodes the first frame of the GIF file (read from its current position) into sink. Returns
// code 0, the sink's own refusal, or a refusal with one of the reasons above.
[[nodiscard]] decode_status gif_decode(std::FILE* file, picture_sink& sink);

// One frame of an animation as it is shown: the whole screen after the frame was drawn.
struct gif_frame {
    int number = 0;   // 0 for the first frame
    int delay = 0;    // hundredths of a second the file gives the frame (0 when it gives none)
    int width = 0;    // the logical screen
    int height = 0;
    // width x height colours, top row first; valid during the call that receives the frame.
    std::span<const rgba_pixel> canvas;
};

// Hands every frame of the GIF file, composed, to take in order: each frame drawn at its
// rectangle (clipped to the screen) over the canvas, its transparent pixels leaving what lies
// below; before the next frame, disposal 2 clears the rectangle to transparent and disposal 3
// puts back what the rectangle held before the frame (0, 1 and the undefined 4 ... 7 keep it).
// The canvas starts transparent. Returns code 0 after the last frame (a file that ends right
// after a frame, without its trailer, ends there), take's first refusal, or a refusal with one
// of the reasons above (frames already handed out stay handed out).
[[nodiscard]] decode_status gif_decode_frames(std::FILE* file,
                                              const std::function<decode_status(const gif_frame&)>& take);
