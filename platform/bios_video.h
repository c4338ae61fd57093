// Emulated BIOS video services (interrupt 10h): current mode, mode set, 8 x 8 text font.
#pragma once

struct bios_video_record {
    int mode = 3;            // BIOS video mode number; 3 = 80 x 25 colour text
    int text_rows = 25;      // 50 after the 8 x 8 font was loaded in mode 3
    int mode_sets = 0;       // number of mode-set calls (tests read it)
};

extern bios_video_record bios_video;

// Puts the emulated BIOS video state back to text mode 3 with 25 rows.
void bios_video_reset();

// Function 0Fh: returns the current video mode.
int bios_get_video_mode();

// Function 00h: sets a video mode; a text mode starts with 25 rows.
void bios_set_video_mode(int mode);

// Function 1112h: loads the 8 x 8 font, which gives 50 rows in mode 3.
void bios_load_8x8_font();
