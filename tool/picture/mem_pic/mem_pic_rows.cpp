// Helpers shared by the memory-picture operations: allocation, swap files and clipped screen
// rows.
#include "tool/picture/mem_pic/mem_pic_rows.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "tool/core/error_codes.h"
#include "tool/core/work_buffers.h"
#include "tool/screen/screen_driver.h"

namespace mem_pic_rows {

// A hook that is set replaces malloc altogether: its null is passed on, not retried. Since the
// blocks end in std::free, the hook must return memory that std::free accepts.
void* allocate(std::size_t size)
{
    return mem_pic_state.allocate != nullptr ? mem_pic_state.allocate(size) : std::malloc(size);
}

mem_pic* new_record(int width, int height, int kind)
{
    void* block = allocate(sizeof(mem_pic));
    if (block == nullptr) {
        mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    // data starts as null, so a loader that fails early can pass the record to free_record at
    // once; std::free ignores null.
    return new (block) mem_pic{width, height, kind, nullptr};
}

void free_record(mem_pic* picture)
{
    if (picture == nullptr)
        return;
    // data is either the pixel block or the path of a swap file, and both come from allocate, so
    // one call fits both kinds.
    std::free(picture->data);
    std::free(picture);
}

// The path comes separately because picture->data is still null at this point; a picture already
// holding the path would have it freed twice. Callers close the file first.
mem_pic* discard_swap_picture(mem_pic* picture, char* path)
{
    std::remove(path);
    std::free(path);
    free_record(picture);
    mem_pic_error = FILE_OPEN_ERROR;
    return nullptr;
}

char* create_swap_file(file_handle& file)
{
    std::string dir = work_buffers.start_dir.empty() ? std::string(".") : work_buffers.start_dir;
    // dir is never empty here, so back() is valid. "." becomes "./" and the first name tried is
    // "./tmp00000.swp".
    if (dir.back() != '/')
        dir += '/';
    const std::size_t size = dir.size() + 13;  // "tmp00000.swp" and its NUL
    char* path = static_cast<char*>(allocate(size));
    if (path == nullptr) {
        mem_pic_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    // Numbers count up from 00000 for every new file. A name that exists is never taken
    // over, even when that file cannot be read: the file is created exclusively.
    for (int number = 0; number < swap_name_count; ++number) {
        std::snprintf(path, size, "%stmp%05d.swp", dir.c_str(), number);
        // The x in the mode makes fopen fail when the name exists, so testing and creating are one
        // step.
        std::FILE* created = std::fopen(path, "wb+x");
        if (created != nullptr) {
            file.reset(created);
            return path;
        }
        // Only a name already in use is worth another number. Other errors, such as a missing
        // directory, end the search at once.
        if (errno != EEXIST)
            break;
    }
    std::free(path);
    mem_pic_error = FILE_OPEN_ERROR;
    return nullptr;
}

file_handle open_swap(const mem_pic& picture, const char* mode)
{
    if (picture.kind != HD_SPEICHER || picture.data == nullptr)
        return nullptr;
    return file_handle(std::fopen(static_cast<const char*>(picture.data), mode));
}

// With 0 columns clip_span leaves nothing, so callers that clip against this never reach a driver
// entry without a mode or with get_line_raw null.
int screen_columns()
{
    if (screen_driver.vesa_mode == 0 || screen_driver.get_line_raw == nullptr)
        return 0;
    const long long bytes = bytes_per_line;
    return static_cast<int>(screen_width < bytes ? screen_width : bytes);
}

int screen_rows()
{
    if (screen_driver.vesa_mode == 0 || screen_driver.get_line_raw == nullptr)
        return 0;
    return screen_height < line_offset_count ? screen_height : line_offset_count;
}

// With start -5, count 20, offset 0 and limit 10, the first step gives start 0, count 15, offset
// 5, and the second cuts count to 10. A start at or past the limit makes count zero or negative.
// The arguments are changed even when the result is false.
bool clip_span(long long& start, long long& count, long long& offset, long long limit)
{
    if (start < 0) {
        offset -= start;
        count += start;
        start = 0;
    }
    if (start + count > limit)
        count = limit - start;
    return count > 0;
}

void read_screen_row(long long x, long long y, int count, std::uint8_t* destination, bool protect)
{
    if (count <= 0)
        return;
    // Zeroing comes before any test, so rows and columns off the screen are already right when the
    // function returns early.
    std::memset(destination, 0, static_cast<std::size_t>(count));
    if (y < 0 || y >= screen_rows())
        return;
    long long n = count;
    long long offset = 0;
    if (!clip_span(x, n, offset, screen_columns()))
        return;
    auto entry = protect ? screen_driver.get_line : screen_driver.get_line_raw;
    // For x = -3 and count 10 the offset is 3: the first three bytes stay 0 and screen columns 0
    // to 6 fill the rest.
    entry(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(n),
          destination + offset);
}

void put_screen_row(long long x, long long y, const std::uint8_t* source, int count)
{
    if (count <= 0 || y < 0 || y >= screen_rows() || screen_driver.put_line_raw == nullptr)
        return;
    long long n = count;
    long long offset = 0;
    if (!clip_span(x, n, offset, screen_columns()))
        return;
    // The source moves on by the offset, so a row starting left of the screen shows its later
    // pixels at column 0 instead of shifting.
    screen_driver.put_line_raw(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), source + offset,
                               static_cast<std::uint16_t>(n));
}

}  // namespace mem_pic_rows
