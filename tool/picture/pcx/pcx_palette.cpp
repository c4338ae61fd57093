// Picture palettes: reading them from PCX files, scaling them to 6 bits and handing them to the
// palette store.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/core/tool_state.h"
#include "tool/file/read_stream.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/palette_store.h"

namespace {

constexpr int palette256_bytes = 768;
constexpr int palette16_entries = 16;
constexpr int scale_threshold = 192;  // components above it are 8-bit values

// Reads the last 768 bytes of a file into out and scales them. A file too short to hold a
// palette behind its header gives an all-zero palette, as do the bytes a failed read leaves.
// A regular file of known size is read at its place without moving the stream, so the reader
// goes on from where it stood with what its buffer holds.
void read_palette256_from(std::FILE* file, long long size_known, std::uint8_t* out)
{
    std::memset(out, 0, palette256_bytes);
    if (size_known >= 0) {
        if (size_known >= pcx_header_size + palette256_bytes)
            static_cast<void>(pread(fileno(file), out, palette256_bytes,
                                    static_cast<off_t>(size_known - palette256_bytes)));
    } else if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= pcx_header_size + palette256_bytes &&
            std::fseek(file, size - palette256_bytes, SEEK_SET) == 0)
            static_cast<void>(std::fread(out, 1, palette256_bytes, file));
    }
    std::memcpy(pcx_file_palette, out, palette256_bytes);
    pcx_scale_palette(out, palette256_bytes);
}

int finish(int code)
{
    tool_state.pcx_status = static_cast<std::int16_t>(code);
    return code;
}

}  // namespace

void pcx_scale_palette(std::uint8_t* rgb, int bytes)
{
    bool scaled = false;
    for (int i = 0; i < bytes; ++i)
        scaled = scaled || rgb[i] > scale_threshold;
    if (scaled)
        for (int i = 0; i < bytes; ++i)
            rgb[i] = static_cast<std::uint8_t>(rgb[i] >> 2);
}

void pcx_read_palette256()
{
    if (tool_state.pcx_file != nullptr)
        read_palette256_from(tool_state.pcx_file, pcx_file_size, pcx_palette);
}

void pcx_read_palette16(const pcx_header_record& header)
{
    std::memcpy(pcx_colormap16, header.colormap, sizeof pcx_colormap16);
    pcx_scale_palette(pcx_colormap16, sizeof pcx_colormap16);
    // A colour base too close to the end of the palette wraps round to entry 0, as the pixel
    // values base + 0 ... 15 do.
    for (int i = 0; i < palette16_entries; ++i) {
        const int entry = (tool_state.pcx_color_base + i) & 0xFF;
        std::memcpy(pcx_palette + 3 * entry, pcx_colormap16 + 3 * i, 3);
        std::memcpy(pcx_file_palette + 3 * entry, header.colormap + 3 * i, 3);
    }
}

int set_picture_palette()
{
    set_palette_range(0, palette_entries, pcx_palette);
    return 0;
}

int set_picture_palette16(int start)
{
    // Entries past 255 wrap round to entry 0, matching the pixel values modulo 256.
    const int first = start & 0xFF;
    const int before_end = palette_entries - first;
    if (before_end >= palette16_entries) {
        set_palette_range(first, palette16_entries, pcx_colormap16);
    } else {
        set_palette_range(first, before_end, pcx_colormap16);
        set_palette_range(0, palette16_entries - before_end, pcx_colormap16 + 3 * before_end);
    }
    return 0;
}

int pcx_load_palette(const char* name)
{
    if (tool_state.pcx_file != nullptr)
        return finish(PCX_UNSUPPORTED_KIND);
    if (pcx_open_file(name) == nullptr)
        return finish(FILE_OPEN_ERROR);
    // A file shorter than a header is treated like any other kind that has no palette.
    pcx_header_record header;
    if (pcx_read_header(tool_state.pcx_file, header)) {
        const pcx_kind_value kind = pcx_classify(header);
        if (kind == pcx_kind_256)
            pcx_read_palette256();
        else if (kind == pcx_kind_planar)
            pcx_read_palette16(header);
    }
    pcx_close_file();
    return finish(NO_ERROR);
}

int pcx_get_palette(std::uint8_t* buffer, const char* name)
{
    if (buffer == nullptr || name == nullptr)
        return 1;
    const file_handle file{std::fopen(name, "rb")};
    if (!file)
        return finish(FILE_OPEN_ERROR);
    pcx_header_record header;
    const pcx_kind_value kind = pcx_read_header(file.get(), header) ? pcx_classify(header)
                                                         : pcx_kind_unsupported;
    if (kind == pcx_kind_planar)
        return 2;
    if (kind == pcx_kind_unsupported)
        return finish(PCX_UNSUPPORTED_KIND);
    read_palette256_from(file.get(), regular_file_size(file.get()), buffer);
    return finish(NO_ERROR);
}
