// The line, shaded-line and text entries of a screen variant: the walks of draw_lines.h and the
// glyph blitter over the variant's pixel access. Line drawing hides the cursor around its work;
// draw_text hides it and raises busy_count, draw_text_raw does neither.
#pragma once

#include "tool/screen/draw_glyphs.h"
#include "tool/screen/draw_lines.h"
#include "tool/screen/screen_driver.h"

template <class Access>
struct drawing_entries {
    static void draw_line(int x1, int y1, int x2, int y2, int colour)
    {
        hide_cursor();
        walk_line<Access>(x1, y1, x2, y2, colour);
        show_cursor();
    }
    static void draw_shaded_line(int x1, int y1, int x2, int y2, int base, int shades)
    {
        hide_cursor();
        walk_shaded_line<Access>(x1, y1, x2, y2, base, shades);
        show_cursor();
    }
    static int draw_text(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text)
    {
        return blit_text<Access>(true, skip_x, skip_y, x, y, max_width, max_height, text);
    }
    static int draw_text_raw(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                             const char* text)
    {
        return blit_text<Access>(false, skip_x, skip_y, x, y, max_width, max_height, text);
    }
};
