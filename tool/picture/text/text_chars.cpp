// Single characters and decimal numbers on the screen.
#include <cstdio>

#include "tool/picture/text/text_output.h"
#include "tool/screen/screen_driver.h"

// Draws single characters by handing the screen driver's draw_text a one-character string.
// draw_number formats its value and sends each character through draw_char, moving x on by that
// glyph's width.
int draw_char_box(int x, int y, int max_width, int max_height, unsigned char character)
{
    if (screen_driver.draw_text == nullptr)
        return 0;
    const char text[2] = {static_cast<char>(character), 0};
    return screen_driver.draw_text(0, 0, x, y, max_width, max_height, text);
}

int draw_char(int x, int y, unsigned char character)
{
    const tool_font* font = font_state.current_font;
    if (font == nullptr)
        return 0;
    const glyph& g = font->glyphs[character];
    return draw_char_box(x, y, g.width, g.height, character);
}

int draw_number(int x, int y, int value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    const tool_font* font = font_state.current_font;
    // With glyphs 8 wide, -12 at x = 10 puts its three characters at 10, 18 and 26.
    for (const char* p = digits; *p != 0 && font != nullptr; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        draw_char(x, y, c);
        x += font->glyphs[c].width;
    }
    return 0;
}
