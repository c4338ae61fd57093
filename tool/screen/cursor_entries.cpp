// Cursor entries of both screen variants. The software cursor is drawn only while the mouse is
// started, which nothing does yet; until then they leave the screen alone.
#include "tool/screen/screen_variants.h"

void linear_draw_cursor() {}
void linear_restore_cursor_background() {}
void linear_save_cursor_background() {}
void banked_draw_cursor() {}
void banked_restore_cursor_background() {}
void banked_save_cursor_background() {}
