// Routines of the banked frame buffer: video memory is seen through a window moved bank by bank.
#include "tool/screen/pixel_runs.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/screen_variants.h"

namespace {
using entries = pixel_entries<banked_runs>;
}

// Binds the screen operations to their banked versions: lines, cursor and text go to separate
// banked functions, pixel and row access to pixel_entries instantiated over banked_runs. The
// designated initialisers must keep the member order of screen_entries, and a member not named
// here would silently take its default value.
const screen_entries banked_entries{
    .draw_line = banked_draw_line,
    .draw_shaded_line = banked_draw_shaded_line,
    .draw_cursor = banked_draw_cursor,
    .restore_cursor_background = banked_restore_cursor_background,
    .save_cursor_background = banked_save_cursor_background,
    .set_pixel = entries::set_pixel,
    .set_pixel_raw = entries::set_pixel_raw,
    .get_pixel = entries::get_pixel,
    .get_pixel_raw = entries::get_pixel_raw,
    .draw_text = banked_draw_text,
    .draw_text_raw = banked_draw_text_raw,
    .put_line = entries::put_line,
    .put_line_raw = entries::put_line_raw,
    .copy_line_raw = entries::copy_line_raw,
    .get_line = entries::get_line,
    .get_line_raw = entries::get_line_raw,
};
