// Loading a PCX file into a memory picture, in memory or in a swap file.
#include "tool/picture/mem_pic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic_rows.h"
#include "tool/picture/pcx_reader.h"

using namespace mem_pic_rows;

namespace {

// Opens the file in the reader; a refusal of any kind, and a picture without pixels, is 100.
bool open_picture(const char* name, int& width, int& height)
{
    // The reader's own code is not passed on. On success the reader stays open at the first row
    // and the caller must call pcx_close.
    if (pcx_open(name) != 0) {
        mem_pic_error = FILE_OPEN_ERROR;
        return false;
    }
    width = pcx_width(pcx_header);
    height = pcx_height(pcx_header);
    if (width <= 0 || height <= 0) {
        // The reader is closed here, so after a false result callers have only their record to
        // free.
        pcx_close();
        mem_pic_error = FILE_OPEN_ERROR;
        return false;
    }
    return true;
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
    // Same kind test and colour base as in set_palette, which keeps the decoded pixel values in
    // step with the palette entries set there.
    if (tool_state.pcx_kind == pcx_kind_256)
        pcx_read_row();
    else
        pcx_read_planar_row(static_cast<std::uint8_t>(tool_state.pcx_color_base));
}

mem_pic* load_into_memory(const char* name)
{
    // The record comes first, so a lack of memory for it shows before the file is opened.
    mem_pic* picture = new_record(0, 0, SPEICHER);
    if (picture == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    if (!open_picture(name, width, height)) {
        free_record(picture);
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(width);
    auto* pixels = static_cast<std::uint8_t*>(allocate(row * static_cast<std::size_t>(height)));
    if (pixels == nullptr) {
        free_record(picture);
        pcx_close();
        mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    set_palette();
    // Each read_row takes the next row from the stream and overwrites row_buffer, so rows must be
    // copied at once and in order. At width 320, row 2 starts at byte 640 of the block.
    for (int i = 0; i < height; ++i) {
        read_row();
        std::memcpy(pixels + row * static_cast<std::size_t>(i), row_buffer, row);
    }
    pcx_close();
    picture->width = width;
    picture->height = height;
    picture->data = pixels;
    return picture;
}

mem_pic* load_into_swap_file(const char* name)
{
    mem_pic* picture = new_record(0, 0, HD_SPEICHER);
    if (picture == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    if (!open_picture(name, width, height)) {
        free_record(picture);
        return nullptr;
    }
    file_handle file;
    char* path = create_swap_file(file);
    // create_swap_file has already set mem_pic_error, so only the open reader and the record are
    // left to release.
    if (path == nullptr) {
        pcx_close();
        free_record(picture);
        return nullptr;
    }
    set_palette();
    bool failed = false;
    // A failed write stops the decoding too, as the rows that follow would have no use.
    for (int i = 0; i < height && !failed; ++i) {
        read_row();
        failed = std::fwrite(row_buffer, 1, static_cast<std::size_t>(width), file.get()) !=
                 static_cast<std::size_t>(width);
    }
    pcx_close();
    // The close writes out what is still buffered, so its result counts as much as those of the
    // writes. It must come before discard_swap_picture deletes the file.
    if (std::fclose(file.release()) != 0)
        failed = true;
    // A swap file that could not be written whole is no picture.
    if (failed)
        return discard_swap_picture(picture, path);
    // The record gets its size and path only now; on every earlier exit it is still 0 by 0 with
    // null data.
    picture->width = width;
    picture->height = height;
    picture->data = path;
    return picture;
}

}  // namespace

mem_pic* mem_pic_load(const char* name, int flags)
{
    // With both places forbidden there is nowhere to load to, so the call fails with error 1
    // before touching the file.
    if ((flags & (mem_pic_no_memory | mem_pic_no_swap)) == (mem_pic_no_memory | mem_pic_no_swap)) {
        mem_pic_error = 1;
        return nullptr;
    }
    mem_pic* picture = nullptr;
    if (!(flags & mem_pic_no_memory))
        picture = load_into_memory(name);
    // The fallback opens and decodes the file again from the start, whatever made the first
    // attempt fail. A file the reader refuses is therefore tried twice when both places are
    // allowed.
    if (picture == nullptr && !(flags & mem_pic_no_swap))
        picture = load_into_swap_file(name);
    return picture;
}
