// Saving and loading palette files with the magic "col".
#include "tool/screen/palette_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/core/tool_state.h"
#include "tool/screen/palette_store.h"

namespace {

constexpr char magic[3] = {'c', 'o', 'l'};

int finish(int code)
{
    tool_state.last_error = static_cast<std::uint16_t>(code);
    return code;
}

}  // namespace

int save_palette(int start, int count, const char* name)
{
    file_handle file(name != nullptr ? std::fopen(name, "wb") : nullptr);
    if (file == nullptr)
        return finish(FILE_OPEN_ERROR);
    // Only entries 0 ... 255 exist; the count written is the number of entries the file holds.
    int first = start;
    const auto n =
        static_cast<std::uint16_t>(clip_palette_range(first, static_cast<std::uint16_t>(count)));

    std::uint8_t bytes[palette_file_header_size + 3 * palette_entries];
    std::memcpy(bytes, magic, sizeof magic);
    bytes[3] = static_cast<std::uint8_t>(n & 0xFF);
    bytes[4] = static_cast<std::uint8_t>(n >> 8);
    if (n > 0)
        std::memcpy(bytes + palette_file_header_size, palette_store + 3 * first, 3 * std::size_t{n});
    const std::size_t size = palette_file_header_size + 3 * std::size_t{n};
    // A file that did not reach the disk whole is reported, not taken for a saved palette.
    const bool written = std::fwrite(bytes, 1, size, file.get()) == size;
    if (std::fclose(file.release()) != 0 || !written)
        return finish(FILE_OPEN_ERROR);
    return finish(NO_ERROR);
}

int load_palette(int start, const char* name)
{
    file_handle file(name != nullptr ? std::fopen(name, "rb") : nullptr);
    if (file == nullptr)
        return finish(FILE_OPEN_ERROR);
    std::uint8_t header[palette_file_header_size];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header ||
        std::memcmp(header, magic, sizeof magic) != 0)
        return finish(FILE_OPEN_ERROR);
    const int n = header[3] | (header[4] << 8);
    if (static_cast<long>(start) + n > palette_entries) {
        file.reset();
        tool_exit(VESA_PALETTE_RANGE_ERROR);
    }
    // A file shorter than its count is refused whole: no entry comes from bytes it lacks.
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(n));
    if (n > 0 && std::fread(rgb.data(), 1, rgb.size(), file.get()) != rgb.size())
        return finish(FILE_OPEN_ERROR);
    file.reset();
    set_palette_range(start, n, rgb.data());
    return finish(NO_ERROR);
}
