// Placeholder line and text entries until the drawing primitives land: they draw nothing.
#include "tool/screen/screen_variants.h"

void linear_draw_line(int, int, int, int, int) {}
void banked_draw_line(int, int, int, int, int) {}
void linear_draw_shaded_line(int, int, int, int, int, int) {}
void banked_draw_shaded_line(int, int, int, int, int, int) {}
int linear_draw_text(int, int, int, int, int, int, const char*) { return 0; }
int linear_draw_text_raw(int, int, int, int, int, int, const char*) { return 0; }
int banked_draw_text(int, int, int, int, int, int, const char*) { return 0; }
int banked_draw_text_raw(int, int, int, int, int, int, const char*) { return 0; }
