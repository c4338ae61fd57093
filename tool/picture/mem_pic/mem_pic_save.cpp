// Saving a screen rectangle into a new memory picture, and reading the screen into one.
#include "tool/picture/mem_pic/mem_pic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/screen_driver.h"

using namespace mem_pic_rows;

namespace {

// On failure nothing stays allocated and mem_pic_error is 300, which lets save go on to the swap
// file.
mem_pic* save_into_memory(int x, int y, int w, int h, bool protect)
{
    mem_pic* picture = new_record(w, h, SPEICHER);
    if (picture == nullptr)
        return nullptr;
    const std::size_t row = static_cast<std::size_t>(w);
    auto* pixels = static_cast<std::uint8_t*>(allocate(row * static_cast<std::size_t>(h)));
    if (pixels == nullptr) {
        free_record(picture);
        mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    tool_state.row_data = row_buffer;
    tool_state.row_length = static_cast<std::uint16_t>(w);
    // The cursor is hidden once for the whole rectangle, so the rows below can be read through the
    // raw entry whatever protect says.
    if (protect)
        hide_cursor_in(x, y, x + w, y + h);
    // Rows go from the screen straight into the block.
    for (int i = 0; i < h; ++i)
        read_screen_row(x, static_cast<long long>(y) + i, w, pixels + row * static_cast<std::size_t>(i), false);
    if (protect)
        show_cursor_in(x, y, x + w, y + h);
    picture->data = pixels;
    return picture;
}

// The path becomes the record's data only after the file is complete and closed. Until then path
// and record are separate and each failure has to release both.
mem_pic* save_into_swap_file(int x, int y, int w, int h, bool protect)
{
    mem_pic* picture = new_record(w, h, HD_SPEICHER);
    if (picture == nullptr)
        return nullptr;
    file_handle file;
    char* path = create_swap_file(file);
    if (path == nullptr) {
        free_record(picture);
        return nullptr;
    }
    tool_state.row_data = row_buffer;
    tool_state.row_length = static_cast<std::uint16_t>(w);
    if (protect)
        hide_cursor_in(x, y, x + w, y + h);
    bool failed = false;
    // The first short write ends the loop, but the cursor is still shown again and the file closed
    // before the failure is handled.
    for (int i = 0; i < h && !failed; ++i) {
        read_screen_row(x, static_cast<long long>(y) + i, w, row_buffer, false);
        failed = std::fwrite(row_buffer, 1, static_cast<std::size_t>(w), file.get()) != static_cast<std::size_t>(w);
    }
    if (protect)
        show_cursor_in(x, y, x + w, y + h);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
    // release() takes the file out of the handle, which would otherwise close it a second time.
    if (std::fclose(file.release()) != 0)
        failed = true;
    if (failed)
        return discard_swap_picture(picture, path);
    // The picture now owns the path. The file itself stays closed and is opened anew for each
    // later access.
    picture->data = path;
    return picture;
}

// Memory is tried first and the swap file is the fallback. A failed first attempt leaves its code
// in mem_pic_error even if the second succeeds, so callers must go by the returned pointer.
mem_pic* save(int x, int y, int w, int h, int flags, bool protect)
{
    // A picture needs pixels, and its rows pass through the 2048-byte row buffer.
    if (w <= 0 || h <= 0 || w > mem_pic_row_limit) {
        mem_pic_error = 1;
        return nullptr;
    }
    const bool memory = !(flags & mem_pic_no_memory);
    const bool swap = !(flags & mem_pic_no_swap);
    mem_pic* picture = nullptr;
    if (memory)
        picture = save_into_memory(x, y, w, h, protect);
    if (picture == nullptr && swap)
        picture = save_into_swap_file(x, y, w, h, protect);
    // This covers both places failing and both being forbidden, and replaces a 100 left by the
    // swap file. With just one place allowed, the code set by that attempt stands.
    if (picture == nullptr && memory == swap)
        mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
    return picture;
}

// Overwrites part of an existing picture with screen pixels and leaves the rest of it alone. The
// result is 0 on every path; a swap file that cannot be opened sets mem_pic_error.
int grab(int x, int y, int w, int h, int sx, int sy, mem_pic* picture, bool protect)
{
    if (picture == nullptr || picture->data == nullptr)
        return 0;
    // Each clip moves the other side's start along, and since clipping only raises starts and
    // shortens lengths, the screen clips cannot undo the picture clips. With x = -4, sx = 0, w =
    // 10 and a picture 8 wide, width becomes 8, then screen_x 0, pic_x 4 and width 4.
    long long screen_x = x, screen_y = y, pic_x = sx, pic_y = sy, width = w, height = h;
    // Inside the picture, inside the screen, and at most one row buffer wide.
    if (!clip_span(pic_x, width, screen_x, picture->width) || !clip_span(pic_y, height, screen_y, picture->height) ||
        !clip_span(screen_x, width, pic_x, screen_columns()) || !clip_span(screen_y, height, pic_y, screen_rows()))
        return 0;
    if (width > mem_pic_row_limit)
        width = mem_pic_row_limit;
    const auto x1 = static_cast<int>(screen_x), y1 = static_cast<int>(screen_y);
    const auto x2 = static_cast<int>(screen_x + width), y2 = static_cast<int>(screen_y + height);
    const std::size_t picture_width = static_cast<std::size_t>(picture->width);

    if (picture->kind == SPEICHER) {
        auto* pixels = static_cast<std::uint8_t*>(picture->data);
        if (protect)
            hide_cursor_in(x1, y1, x2, y2);
        // get_line_raw needs no null test: while it is null screen_columns() is 0 and the clipping
        // above has already returned.
        for (long long i = 0; i < height; ++i)
            screen_driver.get_line_raw(static_cast<std::uint16_t>(screen_x), static_cast<std::uint16_t>(screen_y + i),
                                       static_cast<std::uint16_t>(width),
                                       pixels + static_cast<std::size_t>(pic_y + i) * picture_width +
                                           static_cast<std::size_t>(pic_x));
        if (protect)
            show_cursor_in(x1, y1, x2, y2);
        return 0;
    }
    if (picture->kind != HD_SPEICHER)
        return 0;
    // "r+b" keeps the file's contents, so pixels outside the rectangle survive; a "w" mode would
    // empty it.
    file_handle file = open_swap(*picture, "r+b");
    if (file == nullptr) {
        mem_pic_error = FILE_OPEN_ERROR;
        return 0;
    }
    tool_state.row_data = row_buffer;
    std::fseek(file.get(), static_cast<long>(static_cast<std::size_t>(pic_y) * picture_width + static_cast<std::size_t>(pic_x)),
               SEEK_SET);
    if (protect)
        hide_cursor_in(x1, y1, x2, y2);
    for (long long i = 0; i < height; ++i) {
        screen_driver.get_line_raw(static_cast<std::uint16_t>(screen_x), static_cast<std::uint16_t>(screen_y + i),
                                   static_cast<std::uint16_t>(width), row_buffer);
        std::fwrite(row_buffer, 1, static_cast<std::size_t>(width), file.get());
        // Steps over the pixels right of the rectangle and left of it in the next row, leaving
        // them unwritten.
        std::fseek(file.get(), static_cast<long>(picture_width - static_cast<std::size_t>(width)), SEEK_CUR);
    }
    if (protect)
        show_cursor_in(x1, y1, x2, y2);
    tool_state.row_data = nullptr;
    return 0;
}

}  // namespace

mem_pic* mem_pic_save(int x, int y, int w, int h, int flags)
{
    return save(x, y, w, h, flags, true);
}

// Reads the screen without hiding the cursor; otherwise the same as mem_pic_save.
mem_pic* mem_pic_save_raw(int x, int y, int w, int h, int flags)
{
    return save(x, y, w, h, flags, false);
}

int mem_pic_grab(int x, int y, int w, int h, int sx, int sy, mem_pic* picture)
{
    return grab(x, y, w, h, sx, sy, picture, true);
}

int mem_pic_grab_raw(int x, int y, int w, int h, int sx, int sy, mem_pic* picture)
{
    return grab(x, y, w, h, sx, sy, picture, false);
}
