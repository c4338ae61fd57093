// Loading a PCX file into a memory picture, in memory or in a swap file.
#include "tool/picture/mem_pic/mem_pic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"

using namespace mem_pic_rows;

namespace {

// A new record of the given kind, sized like the picture the reader now holds open; null when
// no record can be made (300), or (100) when the reader refuses the file, the picture has no
// pixels or the file cannot hold its rows.
mem_pic* open_picture(const char* name, int kind)
{
    mem_pic* picture = new_record(0, 0, kind);
    if (picture == nullptr)
        return nullptr;
    if (pcx_open(name) != 0) {
        free_record(picture);
        mem_pic_error = FILE_OPEN_ERROR;
        return nullptr;
    }
    picture->width = pcx_width(pcx_header);
    picture->height = pcx_height(pcx_header);
    // A file too short for its rows even at the densest run-length coding is cut off beyond
    // doubt: it is refused before a block or swap file of the size its header claims is made.
    // (A file merely cut short loads, its missing rows as zeros.)
    const long long held = pcx_data_bytes();
    const bool truncated = held >= 0 && static_cast<std::uint64_t>(held) <
                                            pcx_min_data_bytes(pcx_header, picture->height);
    if (picture->width <= 0 || picture->height <= 0 || truncated) {
        pcx_close();
        free_record(picture);
        mem_pic_error = FILE_OPEN_ERROR;
        return nullptr;
    }
    return picture;
}

// Sets the palette from the picture (even though pcx_open may have done so already).
void set_palette()
{
    if (tool_state.pcx_set_palette != 1)
        return;
    if (tool_state.pcx_kind == pcx_kind_256)
        set_picture_palette();
    else
        set_picture_palette16(tool_state.pcx_color_base);
}

// Decodes the next row into row_buffer.
void read_row()
{
    if (tool_state.pcx_kind == pcx_kind_256)
        pcx_read_row();
    else
        pcx_read_planar_row(static_cast<std::uint8_t>(tool_state.pcx_color_base));
}

mem_pic* load_into_memory(const char* name)
{
    mem_pic* picture = open_picture(name, SPEICHER);
    if (picture == nullptr)
        return nullptr;
    const int height = picture->height;
    const std::size_t row = static_cast<std::size_t>(picture->width);
    auto* pixels = static_cast<std::uint8_t*>(allocate(row * static_cast<std::size_t>(height)));
    if (pixels == nullptr) {
        free_record(picture);
        pcx_close();
        mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    set_palette();
    for (int i = 0; i < height; ++i) {
        read_row();
        std::memcpy(pixels + row * static_cast<std::size_t>(i), row_buffer, row);
    }
    pcx_close();
    picture->data = pixels;
    return picture;
}

mem_pic* load_into_swap_file(const char* name)
{
    mem_pic* picture = open_picture(name, HD_SPEICHER);
    if (picture == nullptr)
        return nullptr;
    const int width = picture->width;
    const int height = picture->height;
    file_handle file;
    char* path = create_swap_file(file);
    if (path == nullptr) {
        pcx_close();
        free_record(picture);
        return nullptr;
    }
    set_palette();
    bool failed = false;
    for (int i = 0; i < height && !failed; ++i) {
        read_row();
        failed = std::fwrite(row_buffer, 1, static_cast<std::size_t>(width), file.get()) !=
                 static_cast<std::size_t>(width);
    }
    pcx_close();
    if (std::fclose(file.release()) != 0)
        failed = true;
    // A swap file that could not be written whole is no picture.
    if (failed)
        return discard_swap_picture(picture, path);
    picture->data = path;
    return picture;
}

}  // namespace

mem_pic* mem_pic_load(const char* name, int flags)
{
    if ((flags & (mem_pic_no_memory | mem_pic_no_swap)) == (mem_pic_no_memory | mem_pic_no_swap)) {
        mem_pic_error = 1;
        return nullptr;
    }
    mem_pic* picture = nullptr;
    if (!(flags & mem_pic_no_memory))
        picture = load_into_memory(name);
    if (picture == nullptr && !(flags & mem_pic_no_swap))
        picture = load_into_swap_file(name);
    return picture;
}
