// The routines behind the entry tables of the linear and the banked screen variant.
#pragma once

#include <cstdint>

// Line, shaded line and text entries (drawing primitives).
void linear_draw_line(int x1, int y1, int x2, int y2, int colour);
void banked_draw_line(int x1, int y1, int x2, int y2, int colour);
void linear_draw_shaded_line(int x1, int y1, int x2, int y2, int base, int shades);
void banked_draw_shaded_line(int x1, int y1, int x2, int y2, int base, int shades);
int linear_draw_text(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                     const char* text);
int linear_draw_text_raw(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text);
int banked_draw_text(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                     const char* text);
int banked_draw_text_raw(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text);

// Cursor entries (mouse and software cursor).
void linear_draw_cursor();
void linear_restore_cursor_background();
void linear_save_cursor_background();
void banked_draw_cursor();
void banked_restore_cursor_background();
void banked_save_cursor_background();
