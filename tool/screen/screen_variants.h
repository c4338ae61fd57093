// The entry table of a screen variant, built from the variant's access to video memory
// (linear_runs or banked_runs): the two tables differ only where video memory is addressed.
#pragma once

#include "tool/screen/cursor_entries.h"
#include "tool/screen/drawing_entries.h"
#include "tool/screen/pixel_runs.h"
#include "tool/screen/screen_driver.h"

template <class Runs>
inline constexpr screen_entries variant_entries{
    .draw_line = drawing_entries<Runs>::draw_line,
    .draw_shaded_line = drawing_entries<Runs>::draw_shaded_line,
    .draw_cursor = cursor_entries<Runs>::draw_cursor,
    .restore_cursor_background = cursor_entries<Runs>::restore_cursor_background,
    .save_cursor_background = cursor_entries<Runs>::save_cursor_background,
    .set_pixel = pixel_entries<Runs>::set_pixel,
    .set_pixel_raw = pixel_entries<Runs>::set_pixel_raw,
    .get_pixel = pixel_entries<Runs>::get_pixel,
    .get_pixel_raw = pixel_entries<Runs>::get_pixel_raw,
    .draw_text = drawing_entries<Runs>::draw_text,
    .draw_text_raw = drawing_entries<Runs>::draw_text_raw,
    .put_line = pixel_entries<Runs>::put_line,
    .put_line_raw = pixel_entries<Runs>::put_line_raw,
    .copy_line_raw = pixel_entries<Runs>::copy_line_raw,
    .get_line = pixel_entries<Runs>::get_line,
    .get_line_raw = pixel_entries<Runs>::get_line_raw,
};
