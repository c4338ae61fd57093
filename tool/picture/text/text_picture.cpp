// Texts and plain fills rendered into the scratch picture.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tool/core/work_buffers.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/text/text_output.h"

namespace {

// A record of kind 0 over the scratch picture's pixels, or null.
mem_pic* scratch_record(int width, int height)
{
    void* block = text_output.allocate != nullptr ? text_output.allocate(sizeof(mem_pic))
                                                  : std::malloc(sizeof(mem_pic));
    if (block == nullptr)
        return nullptr;
    // Builds the record in raw memory; scratch_pic_free undoes this with an explicit destructor
    // call and std::free, so a replacement allocator must return blocks that std::free accepts.
    auto* picture = new (block) mem_pic{};
    picture->width = width;
    picture->height = height;
    picture->kind = 0;
    picture->data = work_buffers.scratch_picture;
    return picture;
}

// Renders text into the scratch picture and gives its size.
void render_text(int max_width, const char* text, int& width, int& height)
{
    std::uint8_t* const pixels = work_buffers.scratch_picture;
    const tool_font* font = font_state.current_font;
    width = 0;
    height = 0;
    if (pixels == nullptr || font == nullptr)
        return;
    text_extent(text, &width, &height);
    // A negative max_width counts as 0 and gives a picture without columns.
    width = std::min(width, std::max(max_width, 0));
    // A text too large for the scratch picture is cut at its right.
    if (height > 0 && static_cast<std::size_t>(width) * height > scratch_picture_size)
        width = static_cast<int>(scratch_picture_size / height);
    // Background first: the glyph loop writes only pixels that differ from the font's key, so the
    // gaps and the rows below shorter glyphs keep back_color.
    std::memset(pixels, tool_state.back_color & 0xFF, static_cast<std::size_t>(width) * height);

    // In text mode 1 glyph pixels keep their own values; otherwise each drawn pixel becomes
    // text_color.
    const bool own_colours = tool_state.text_mode == 1;
    const auto text_colour = static_cast<std::uint8_t>(tool_state.text_color);
    long column = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && column < width; ++p) {
        const glyph& g = font->glyphs[*p];
        // The loader leaves a record of width 0 without a pixel block; such a character takes no
        // column.
        if (g.pixels == nullptr)
            continue;
        // The glyph crossing the right edge is cut. With width 20 and glyphs 8 wide, the third
        // starts at column 16 and gives 4 columns; column then becomes 24 and ends the loop.
        const long count = std::min<long>(g.width, width - column);
        for (int r = 0; r < g.height; ++r) {
            // Source rows are g.width apart even when the glyph is cut, while target rows are
            // width apart.
            const std::uint8_t* from = g.pixels + r * g.width;
            std::uint8_t* to = pixels + static_cast<std::size_t>(r) * width + column;
            for (long c = 0; c < count; ++c)
                if (from[c] != font->background_key)
                    to[c] = own_colours ? from[c] : text_colour;
        }
        column += g.width;
    }
}

}  // namespace

mem_pic* text_to_pic(int max_width, const char* text)
{
    if (work_buffers.scratch_picture == nullptr || font_state.current_font == nullptr)
        return nullptr;
    // The record comes first, so a failed allocation leaves the scratch pixels untouched; its size
    // is known only after rendering.
    mem_pic* picture = scratch_record(0, 0);
    if (picture == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    render_text(max_width, text, width, height);
    picture->width = width;
    picture->height = height;
    return picture;
}

mem_pic* fill_pic(int width, int height, int colour)
{
    // A fill larger than the scratch picture is refused.
    if (work_buffers.scratch_picture == nullptr || width < 0 || height < 0 ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > scratch_picture_size)
        return nullptr;
    mem_pic* picture = scratch_record(width, height);
    if (picture == nullptr)
        return nullptr;
    std::memset(work_buffers.scratch_picture, colour & 0xFF,
                static_cast<std::size_t>(width) * height);
    return picture;
}

void scratch_pic_free(mem_pic* picture)
{
    if (picture == nullptr)
        return;
    // Only the record goes; the pixels stay with work_buffers.
    picture->~mem_pic();
    std::free(picture);
}
