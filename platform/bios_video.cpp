// Emulated BIOS video services over an in-memory record.
#include "platform/bios_video.h"

// Keeps the video mode and text row count in one global record, so a font load lasts only until
// the next mode set.
bios_video_record bios_video;

void bios_video_reset()
{
    bios_video = bios_video_record{};
}

int bios_get_video_mode()
{
    return bios_video.mode;
}

void bios_set_video_mode(int mode)
{
    bios_video.mode = mode;
    bios_video.text_rows = 25;
    ++bios_video.mode_sets;
}

void bios_load_8x8_font()
{
    if (bios_video.mode == 3)
        bios_video.text_rows = 50;
}
