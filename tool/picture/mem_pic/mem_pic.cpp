// Memory pictures: module state, duplicating and freeing.
#include "tool/picture/mem_pic/mem_pic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"
#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"

using namespace mem_pic_rows;

// Holds the state that the memory picture functions share, and duplicates and frees pictures.
// mem_pic_clone makes a record of the same size and kind, then copies either the pixel block or,
// through row_buffer, the swap file. A step that fails undoes the earlier ones before null is
// returned.
int mem_pic_error = 0;
std::uint8_t merge_buffer[mem_pic_row_limit] = {};
mem_pic* background_pic = nullptr;
mem_pic_state_record mem_pic_state;

void mem_pic_reset()
{
    // Also drops the allocate hook, so later requests go to std::malloc again.
    mem_pic_state = mem_pic_state_record{};
    mem_pic_free(background_pic);
    mem_pic_error = 0;
    std::memset(merge_buffer, 0, sizeof merge_buffer);
}

mem_pic* mem_pic_clone(const mem_pic* picture)
{
    if (picture == nullptr || picture->data == nullptr || picture->width <= 0 || picture->height <= 0 ||
        (picture->kind != SPEICHER && picture->kind != HD_SPEICHER)) {
        mem_pic_error = 1;
        return nullptr;
    }
    const std::size_t size = static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height);
    mem_pic* copy = new_record(picture->width, picture->height, picture->kind);
    if (copy == nullptr)
        return nullptr;

    if (picture->kind == SPEICHER) {
        copy->data = allocate(size);
        if (copy->data == nullptr) {
            mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
            free_record(copy);
            return nullptr;
        }
        std::memcpy(copy->data, picture->data, size);
        return copy;
    }

    file_handle target;
    char* path = create_swap_file(target);
    if (path == nullptr) {
        free_record(copy);
        return nullptr;
    }
    file_handle source = open_swap(*picture, "rb");
    if (source == nullptr) {
        // The new file is not left behind empty.
        target.reset();
        // Removed only after target is closed, since some systems refuse to delete an open file.
        std::remove(path);
        std::free(path);
        free_record(copy);
        mem_pic_error = FILE_OPEN_ERROR;
        return nullptr;
    }
    // Copied through row_buffer a buffer's length at a time; a source file cut short is
    // completed with 0 so that the copy always holds width x height pixels.
    bool failed = false;
    for (std::size_t done = 0; done < size;) {
        // With a 2048-byte buffer a 100 x 50 picture moves as 2048, 2048 and 904 bytes.
        const std::size_t n = size - done < sizeof row_buffer ? size - done : sizeof row_buffer;
        const std::size_t got = std::fread(row_buffer, 1, n, source.get());
        if (got < n)
            std::memset(row_buffer + got, 0, n - got);
        if (std::fwrite(row_buffer, 1, n, target.get()) != n) {
            failed = true;
            break;
        }
        // Advances by n, not got, so a short source still ends the loop.
        done += n;
    }
    // Closing flushes buffered bytes, so a full disk may show only here; release keeps the handle
    // from being closed twice.
    if (std::fclose(target.release()) != 0)
        failed = true;
    if (failed)
        return discard_swap_picture(copy, path);
    // From here on the copy owns the path and, through it, the swap file.
    copy->data = path;
    return copy;
}

int mem_pic_free(mem_pic*& picture)
{
    if (picture == nullptr)
        return 1;
    // The file goes first, while the record still holds its path.
    if (picture->kind == HD_SPEICHER && picture->data != nullptr)
        std::remove(static_cast<const char*>(picture->data));
    free_record(picture);
    picture = nullptr;
    return 1;
}
