// Routines of the linear frame buffer: a pixel is one byte at base + line_offsets[y] + x.
#include "tool/screen/pixel_runs.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/screen_variants.h"

namespace {
using entries = pixel_entries<linear_runs>;
}

// Table of the linear variant's routines: pixel and run access comes from pixel_entries over
// linear_runs, while lines, text and the cursor have functions of their own. Designated
// initializers must follow the member order of screen_entries; a member left out still compiles
// and gets its default, not a routine.
const screen_entries linear_entries{
    .draw_line = linear_draw_line,
    .draw_shaded_line = linear_draw_shaded_line,
    .draw_cursor = linear_draw_cursor,
    .restore_cursor_background = linear_restore_cursor_background,
    .save_cursor_background = linear_save_cursor_background,
    .set_pixel = entries::set_pixel,
    .set_pixel_raw = entries::set_pixel_raw,
    .get_pixel = entries::get_pixel,
    .get_pixel_raw = entries::get_pixel_raw,
    .draw_text = linear_draw_text,
    .draw_text_raw = linear_draw_text_raw,
    .put_line = entries::put_line,
    .put_line_raw = entries::put_line_raw,
    .copy_line_raw = entries::copy_line_raw,
    .get_line = entries::get_line,
    .get_line_raw = entries::get_line_raw,
};
