// The frames of an animated GIF as one picture for the loader: the frames composed as browsers
// show them, stacked from the top.
#pragma once

#include <cstdio>

#include "tool/picture/decoded/picture_sink.h"

// The first frame's header and the count of frames of a GIF file (1 for a still picture).
struct gif_look {
    decode_status status;
    picture_header first;
    int frames = 0;
};

// Looks at the GIF on file (at its start; back at its start afterwards).
gif_look look_at_gif(std::FILE* file);

// Hands the frames frames of the GIF on file, composed as browsers show them, to sink as one
// picture of the frames stacked from the top, first the first frame's header. The first pass
// sees whether every frame shows only opaque colours of the first frame's palette: then they go
// in as its indices (the first index of each colour), as one picture of that GIF would;
// otherwise as colours. Returns code 0 or the first refusal.
decode_status decode_gif_frames(std::FILE* file, int frames, const picture_header& first, picture_sink& sink);
