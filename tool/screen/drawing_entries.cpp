// The line, shaded-line and text entries of the linear and the banked screen variant: the same
// walks instantiated over each variant's pixel access. Line drawing hides the cursor around its
// work; draw_text hides it and raises busy_count, draw_text_raw does neither.
#include "tool/screen/draw_glyphs.h"
#include "tool/screen/draw_lines.h"
#include "tool/screen/pixel_access.h"
#include "tool/screen/screen_variants.h"

namespace {

// The cursor must be off the screen while the walk writes: the pixels saved under it are put back
// later and would wipe out any part of the line drawn over them meanwhile.
template <class Access>
void protected_line(int x1, int y1, int x2, int y2, int colour)
{
    hide_cursor();
    walk_line<Access>(x1, y1, x2, y2, colour);
    // Nothing returns between the pair; an early exit added there would leave the cursor hidden.
    show_cursor();
}

template <class Access>
void protected_shaded_line(int x1, int y1, int x2, int y2, int base, int shades)
{
    hide_cursor();
    walk_shaded_line<Access>(x1, y1, x2, y2, base, shades);
    show_cursor();
}

}  // namespace

// Fixing Access here gives a plain function whose address fits the draw_line member of
// linear_entries.
void linear_draw_line(int x1, int y1, int x2, int y2, int colour)
{
    protected_line<linear_access>(x1, y1, x2, y2, colour);
}

void banked_draw_line(int x1, int y1, int x2, int y2, int colour)
{
    protected_line<banked_access>(x1, y1, x2, y2, colour);
}

void linear_draw_shaded_line(int x1, int y1, int x2, int y2, int base, int shades)
{
    protected_shaded_line<linear_access>(x1, y1, x2, y2, base, shades);
}

void banked_draw_shaded_line(int x1, int y1, int x2, int y2, int base, int shades)
{
    protected_shaded_line<banked_access>(x1, y1, x2, y2, base, shades);
}

int linear_draw_text(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                     const char* text)
{
    // The leading true makes blit_text do the cursor and busy_count work itself, so no hide_cursor
    // and show_cursor pair stands here; its result goes back unchanged.
    return blit_text<linear_access>(true, skip_x, skip_y, x, y, max_width, max_height, text);
}

int linear_draw_text_raw(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text)
{
    // With false nothing guards the cursor, so a caller drawing where it may stand has to hide it
    // first.
    return blit_text<linear_access>(false, skip_x, skip_y, x, y, max_width, max_height, text);
}

int banked_draw_text(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                     const char* text)
{
    return blit_text<banked_access>(true, skip_x, skip_y, x, y, max_width, max_height, text);
}

int banked_draw_text_raw(int skip_x, int skip_y, int x, int y, int max_width, int max_height,
                         const char* text)
{
    return blit_text<banked_access>(false, skip_x, skip_y, x, y, max_width, max_height, text);
}
