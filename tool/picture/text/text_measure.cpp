// Measuring a text in the current font.
#include <algorithm>

#include "tool/core/tool_state.h"
#include "tool/picture/text/text_output.h"

// Adds up the glyph widths and keeps the largest height in one pass, reading the text as unsigned
// bytes so that codes above 127 still index the glyph table forwards.
int text_extent(const char* text, int* width, int* height)
{
    int count = 0;
    long w = 0;
    int h = 0;
    const tool_font* font = font_state.current_font;
    if (text != nullptr && font != nullptr) {
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p, ++count) {
            w += font->glyphs[*p].width;
            h = std::max<int>(h, font->glyphs[*p].height);
        }
    }
    // The sum is capped at the largest int before it is narrowed.
    if (width != nullptr)
        *width = static_cast<int>(std::min<long>(w, 0x7FFFFFFF));
    if (height != nullptr)
        *height = h;
    tool_state.text_length = count;
    return count;
}
