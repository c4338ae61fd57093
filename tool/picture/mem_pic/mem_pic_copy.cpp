// Fetching picture rows and copying rectangles between memory pictures.
#include "tool/picture/mem_pic/mem_pic.h"

#include <cstdio>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"

using namespace mem_pic_rows;

namespace {

// Brings picture rows into row_buffer and copies rectangles between pictures. mem_pic_get_row and
// mem_pic_copy clip the request, open the swap files it needs and let fetch deliver each row. A
// transparent fetch merges over what row_buffer already holds, so mem_pic_copy loads the target
// row there first. Both functions overwrite the shared row_buffer, so its earlier contents do not
// survive a copy.
bool opaque(int mode)
{
    return mode == mem_pic_opaque || tool_state.print_mode == PRINT_MODE_OPAQUE;
}

// Stores the bytes of source that differ from back_color into target.
void merge(std::uint8_t* target, const std::uint8_t* source, std::size_t count)
{
    // Compared as 32 bits: a back_color outside 0 ... 255 equals no pixel, and the whole row is
    // stored.
    const std::int32_t transparent = tool_state.back_color;
    for (std::size_t i = 0; i < count; ++i)
        if (source[i] != transparent)
            target[i] = source[i];
}

// Puts count pixels of row y from column x (all inside the picture) into row_buffer + at;
// file is the picture's open swap file for HD_SPEICHER. Returns false when the file fails.
bool fetch(const mem_pic& picture, std::FILE* file, long long x, long long y, std::size_t count, std::size_t at,
           int mode)
{
    // Serves as block index and as file position alike, because swap files have no header. With
    // width 320, x 5 and y 2 it is 645.
    const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                               static_cast<std::size_t>(x);
    const std::uint8_t* source = nullptr;
    if (picture.kind == SPEICHER) {
        source = static_cast<const std::uint8_t*>(picture.data) + offset;
    } else {
        if (file == nullptr || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        // Opaque rows are read straight into place. Transparent ones take the detour through
        // merge_buffer, since reading into row_buffer would wipe out the pixels that must show
        // through.
        std::uint8_t* into = opaque(mode) ? row_buffer + at : merge_buffer;
        const std::size_t got = std::fread(into, 1, count, file);
        if (got < count)
            std::memset(into + got, 0, count - got);  // file cut short
        if (opaque(mode))
            return true;
        source = merge_buffer;
    }
    // Any other mode, unless print_mode forces opaque, leaves row_buffer as it was.
    if (opaque(mode))
        std::memcpy(row_buffer + at, source, count);
    else if (mode == mem_pic_transparent)
        merge(row_buffer + at, source, count);
    return true;
}

}  // namespace

int mem_pic_get_row(const mem_pic* picture, int x, int y, int count, int mode)
{
    if (picture == nullptr || picture->data == nullptr || (picture->kind != SPEICHER && picture->kind != HD_SPEICHER))
        return 0;
    if (y < 0 || y >= picture->height)
        return 0;
    // The value at follows from when the left side is cut: x -3 and count 10 on a picture 100 wide
    // give from 0, n 7 and at 3.
    long long from = x, n = count < mem_pic_row_limit ? count : mem_pic_row_limit, at = 0;
    if (!clip_span(from, n, at, picture->width))
        return 0;
    file_handle file;
    if (picture->kind == HD_SPEICHER) {
        file = open_swap(*picture, "rb");
        if (file == nullptr) {
            mem_pic_error = FILE_OPEN_ERROR;
            return FILE_OPEN_ERROR;
        }
    }
    fetch(*picture, file.get(), from, y, static_cast<std::size_t>(n), static_cast<std::size_t>(at), mode);
    return 0;
}

int mem_pic_copy(const mem_pic* source, int sx, int sy, mem_pic* destination, int dx, int dy, int w, int h,
                 int mode)
{
    // Tested before clipping, so a width of 2048 is refused even if the pictures would have cut it
    // down.
    if (w >= mem_pic_row_limit)
        return 1;
    if (source == nullptr || destination == nullptr || source->data == nullptr || destination->data == nullptr ||
        (source->kind != SPEICHER && source->kind != HD_SPEICHER) ||
        (destination->kind != SPEICHER && destination->kind != HD_SPEICHER)) {
        // The return value is 0 as after a successful copy; only mem_pic_error tells them apart.
        mem_pic_error = 1;
        return 0;
    }
    if (mode != mem_pic_opaque && mode != mem_pic_transparent)
        return 0;
    long long from_x = sx, from_y = sy, to_x = dx, to_y = dy, width = w, height = h;
    // Each call trims one side and shifts the other side's start with it: sx -2, w 10 and dx 5
    // become from_x 0, width 8 and to_x 7. The destination is clipped second, on the already
    // reduced size.
    if (!clip_span(from_x, width, to_x, source->width) || !clip_span(from_y, height, to_y, source->height) ||
        !clip_span(to_x, width, from_x, destination->width) || !clip_span(to_y, height, from_y, destination->height))
        return 0;
    const auto count = static_cast<std::size_t>(width);
    const std::size_t target_width = static_cast<std::size_t>(destination->width);

    file_handle source_file;
    if (source->kind == HD_SPEICHER) {
        source_file = open_swap(*source, "rb");
        if (source_file == nullptr) {
            mem_pic_error = FILE_OPEN_ERROR;
            return 0;
        }
    }
    file_handle target_file;
    if (destination->kind == HD_SPEICHER) {
        // Opens for reading and writing without emptying the file, so pixels outside the rectangle
        // stay.
        target_file = open_swap(*destination, "r+b");
        if (target_file == nullptr) {
            mem_pic_error = FILE_OPEN_ERROR;
            return 0;
        }
    }
    // Within one picture a copy downwards runs from the bottom row up, so that no row is
    // read after it was overwritten.
    const bool same = source == destination;
    // Three rows moved from row 0 to row 1 go in the order 2, 1, 0. With equal rows either order
    // works, as each row is gathered in row_buffer before it is written.
    const bool upwards = same && to_y > from_y;
    for (long long step = 0; step < height; ++step) {
        const long long i = upwards ? height - 1 - step : step;
        const std::size_t target_offset = static_cast<std::size_t>(to_y + i) * target_width +
                                          static_cast<std::size_t>(to_x);
        if (destination->kind == SPEICHER) {
            auto* row = static_cast<std::uint8_t*>(destination->data) + target_offset;
            // The merge skips pixels equal to back_color, so the target's own must already be
            // there to be written back.
            if (!opaque(mode))
                std::memcpy(row_buffer, row, count);
            if (!fetch(*source, source_file.get(), from_x, from_y + i, count, 0, mode))
                break;
            // Going through row_buffer also covers a sideways shift within one row, where a direct
            // memcpy would have overlapping ranges.
            std::memcpy(row, row_buffer, count);
            continue;
        }
        std::FILE* target = target_file.get();
        if (std::fseek(target, static_cast<long>(target_offset), SEEK_SET) != 0)
            break;
        if (!opaque(mode)) {
            const std::size_t got = std::fread(row_buffer, 1, count, target);
            if (got < count)
                std::memset(row_buffer + got, 0, count - got);
            // The read moved the position past the row, and C demands repositioning between
            // reading and writing on one stream.
            std::fseek(target, static_cast<long>(target_offset), SEEK_SET);
        }
        // A failed fetch ends the copy; rows already written stay.
        if (!fetch(*source, source_file.get(), from_x, from_y + i, count, 0, mode))
            break;
        std::fwrite(row_buffer, 1, count, target);
        if (same)
            std::fflush(target);  // the source reads the same file through its own handle
    }
    return 0;
}
