// The glyph blitter behind draw_text and draw_text_raw, written once over the pixel access of
// a screen variant (linear_access or banked_access). Pixels off the screen are left out.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tool/core/tool_state.h"
#include "tool/screen/font.h"
#include "tool/screen/draw_lines.h"
#include "tool/screen/screen_driver.h"

// How text_mode and print_mode colour a glyph pixel: background pixels (equal to the font's
// key) and the empty rows below short glyphs are painted back_color when print_mode is
// PRINT_MODE_OPAQUE and left alone otherwise; other pixels get text_color when text_mode is 2
// and their own value otherwise.
struct glyph_colours {
    std::uint16_t key;
    bool opaque;
    bool single_colour;
    int back;
    int text;
};

template <class Access>
void plot_glyph_pixel(const glyph_colours& c, long x, long y, const std::uint8_t* pixel)
{
    if (pixel == nullptr || *pixel == c.key) {
        if (c.opaque)
            plot_clipped<Access>(x, y, c.back);
    } else {
        plot_clipped<Access>(x, y, c.single_colour ? c.text : *pixel);
    }
}

// Columns first ... first + count - 1 of glyph row r, drawn from screen column x; rows at or
// below the glyph's height are empty.
template <class Access>
void plot_glyph_row(const glyph_colours& c, const glyph& g, long r, long first, long count,
                    long x, long y)
{
    const std::uint8_t* row = r < g.height ? g.pixels + r * g.width + first : nullptr;
    for (long i = 0; i < count; ++i)
        plot_glyph_pixel<Access>(c, x + i, y, row != nullptr ? row + i : nullptr);
}

// Draws text with the current font from column x, glyph row skip_y landing on row y, inside a
// box max_width wide; glyph rows from max_height on are cut, and skip_x columns are cut from the
// left of the string. Returns 0.
template <class Access>
int blit_text(bool protect, int skip_x, int skip_y, int x_in, int y_in, int max_width,
              int max_height, const char* text)
{
    const tool_font* font = font_state.current_font;
    if (text == nullptr || font == nullptr || max_width < 0)
        return 0;
    skip_y = std::max(skip_y, 0);  // rows above the glyphs do not exist
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const long first_height = font->glyphs[*s].height;
    if (skip_y >= first_height)
        return 0;
    if (protect) {
        hide_cursor();
        ++screen_driver.busy_count;
    }

    const glyph_colours colours{font->background_key, tool_state.print_mode == PRINT_MODE_OPAQUE,
                                tool_state.text_mode == 2, tool_state.back_color & 0xFF,
                                tool_state.text_color & 0xFF};
    long x = x_in;
    const long y = y_in;
    long room = max_width;

    // Whole characters inside skip_x are dropped, the one it ends in is drawn from there on.
    if (skip_x > 0) {
        long skip = skip_x;
        while (*s != 0 && skip >= font->glyphs[*s].width)
            skip -= font->glyphs[*s++].width;
        if (*s != 0 && skip > 0) {
            const glyph& g = font->glyphs[*s++];
            const long rest = g.width - skip;
            // The cut glyph stays inside the box like every other one.
            const long count = std::min(rest, room);
            const long rows_end = std::min<long>(max_height, first_height);
            if (g.pixels != nullptr)
                for (long r = skip_y; r < rows_end; ++r)
                    plot_glyph_row<Access>(colours, g, r, skip, count, x, y + r - skip_y);
            x += rest;
            room -= rest;
        }
    }

    if (*s != 0 && room > 0) {
        long width = 0;
        long height = 0;
        for (const unsigned char* p = s; *p != 0; ++p) {
            width += font->glyphs[*p].width;
            height = std::max<long>(height, font->glyphs[*p].height);
        }
        width = std::min(width, room);
        height = std::min<long>(height, max_height);
        for (long r = skip_y; r < height; ++r) {
            long column = 0;
            for (const unsigned char* p = s; *p != 0 && column < width; ++p) {
                const glyph& g = font->glyphs[*p];
                if (g.pixels == nullptr)
                    continue;  // a glyph without pixels contributes nothing
                const long count = std::min<long>(g.width, width - column);
                plot_glyph_row<Access>(colours, g, r, 0, count, x + column, y + r - skip_y);
                column += count;
            }
        }
    }

    if (protect) {
        show_cursor();
        --screen_driver.busy_count;
    }
    return 0;
}
