// The PCX reader's slot: opening, header classification, block reading and closing.
#include "tool/picture/pcx/pcx_reader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/file/read_stream.h"

pcx_header_record pcx_header;
std::uint8_t pcx_palette[768];
std::uint8_t pcx_file_palette[768];
std::uint8_t pcx_colormap16[48];
std::uint8_t row_buffer[row_buffer_size];
bool pcx_buffer_allocation_fails = false;
long long pcx_file_size = -1;
long long pcx_data_left = -1;

namespace {

// The stream buffer of the reader slot (one file is open in it at a time); it holds a small
// picture whole, so that the header read takes the whole file in one read.
char slot_stream_buffer[4096];

std::uint16_t little_endian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

int finish(int code)
{
    tool_state.pcx_status = static_cast<std::int16_t>(code);
    return code;
}

// Closes a failed open and reports its code.
int refuse(int code)
{
    pcx_close();
    return finish(code);
}

}  // namespace

void pcx_reader_reset()
{
    if (tool_state.pcx_file != nullptr)
        pcx_close();
    delete[] tool_state.pcx_buffer;
    const tool_state_record initial{};
    tool_state.pcx_file = initial.pcx_file;
    tool_state.pcx_buffer = initial.pcx_buffer;
    tool_state.pcx_header_valid = initial.pcx_header_valid;
    tool_state.pcx_more_data = initial.pcx_more_data;
    tool_state.pcx_pos = initial.pcx_pos;
    tool_state.pcx_bytes_held = initial.pcx_bytes_held;
    tool_state.pcx_status = initial.pcx_status;
    tool_state.row_length = initial.row_length;
    tool_state.row_data = initial.row_data;
    tool_state.pcx_kind = initial.pcx_kind;
    tool_state.pcx_color_base = initial.pcx_color_base;
    tool_state.pcx_set_palette = initial.pcx_set_palette;
    pcx_header = pcx_header_record{};
    std::memset(pcx_palette, 0, sizeof pcx_palette);
    std::memset(pcx_colormap16, 0, sizeof pcx_colormap16);
    std::memset(pcx_file_palette, 0, sizeof pcx_file_palette);
    std::memset(row_buffer, 0, sizeof row_buffer);
    pcx_buffer_allocation_fails = false;
    pcx_file_size = -1;
    pcx_data_left = -1;
}

std::FILE* pcx_open_file(const char* name)
{
    tool_state.pcx_file = open_for_reading(name, slot_stream_buffer, sizeof slot_stream_buffer, pcx_file_size);
    pcx_data_left = -1;
    return tool_state.pcx_file;
}

void pcx_close_file()
{
    std::fclose(tool_state.pcx_file);
    tool_state.pcx_file = nullptr;
    pcx_file_size = -1;
    pcx_data_left = -1;
}

pcx_header_record pcx_header_from_bytes(const std::uint8_t* bytes)
{
    pcx_header_record header;
    header.manufacturer = bytes[0];
    header.version = bytes[1];
    header.encoding = bytes[2];
    header.bits_per_pixel = bytes[3];
    header.x_min = little_endian16(bytes + 4);
    header.y_min = little_endian16(bytes + 6);
    header.x_max = little_endian16(bytes + 8);
    header.y_max = little_endian16(bytes + 10);
    header.h_dpi = little_endian16(bytes + 12);
    header.v_dpi = little_endian16(bytes + 14);
    std::memcpy(header.colormap, bytes + 16, sizeof header.colormap);
    header.reserved = bytes[64];
    header.planes = bytes[65];
    header.line_bytes = little_endian16(bytes + 66);
    header.palette_info = little_endian16(bytes + 68);
    std::memcpy(header.filler, bytes + 70, sizeof header.filler);
    return header;
}

bool pcx_read_header(std::FILE* file, pcx_header_record& header)
{
    std::uint8_t bytes[pcx_header_size];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    header = pcx_header_from_bytes(bytes);
    return true;
}

pcx_kind_value pcx_classify(const pcx_header_record& header)
{
    if (header.bits_per_pixel == 8 && header.planes == 1)
        return pcx_kind_256;
    if (header.bits_per_pixel == 1 && header.planes == 4)
        return pcx_kind_planar;
    return pcx_kind_unsupported;
}

int pcx_width(const pcx_header_record& header)
{
    return static_cast<int>(header.x_max) - static_cast<int>(header.x_min) + 1;
}

int pcx_height(const pcx_header_record& header)
{
    return static_cast<int>(header.y_max) - static_cast<int>(header.y_min) + 1;
}

int pcx_open(const char* name)
{
    tool_state.pcx_kind = pcx_kind_unsupported;
    pcx_close();

    if (pcx_open_file(name) == nullptr)
        return finish(FILE_OPEN_ERROR);
    return pcx_open_slot();
}

int pcx_open_slot()
{
    std::FILE* file = tool_state.pcx_file;
    if (file == nullptr)
        return finish(FILE_OPEN_ERROR);
    tool_state.pcx_kind = pcx_kind_unsupported;

    // A file shorter than the header is no picture: the bytes it has are kept in pcx_header
    // (the rest zero) for pcx_info, and the open is refused as an unsupported kind.
    std::uint8_t bytes[pcx_header_size] = {};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    pcx_header = pcx_header_from_bytes(bytes);
    if (got < sizeof bytes)
        return refuse(PCX_UNSUPPORTED_KIND);
    if (pcx_file_size >= 0)
        pcx_data_left = pcx_file_size - pcx_header_size;

    if (!pcx_buffer_allocation_fails)
        tool_state.pcx_buffer = new (std::nothrow) std::uint8_t[pcx_block_buffer_size];
    if (tool_state.pcx_buffer == nullptr)
        return refuse(GENERIC_MEMORY_NOT_AVAILABLE);
    tool_state.pcx_bytes_held = 0;
    tool_state.pcx_pos = 0;

    const pcx_kind_value kind = pcx_classify(pcx_header);
    const int width = pcx_width(pcx_header);
    if (kind != pcx_kind_unsupported && width > pcx_max_width)
        return refuse(PCX_LINE_TO_LONG);
    // Only the palette at the end of a 256-colour file moves the file away from the first row,
    // and only when the file's size is not known (a regular file is read at the palette's place).
    bool moved = false;
    if (kind == pcx_kind_256) {
        tool_state.pcx_kind = kind;
        tool_state.row_data = row_buffer;
        if (tool_state.pcx_set_palette == 1) {
            pcx_read_palette256();
            set_picture_palette();
            moved = pcx_file_size < 0;
        }
    } else if (kind == pcx_kind_planar) {
        tool_state.pcx_kind = kind;
        tool_state.row_data = row_buffer;
        if (tool_state.pcx_set_palette == 1) {
            pcx_read_palette16(pcx_header);
            set_picture_palette16(tool_state.pcx_color_base);
        }
    } else {
        return refuse(PCX_UNSUPPORTED_KIND);
    }

    tool_state.pcx_header_valid = 1;
    tool_state.pcx_more_data = 1;
    // A picture whose x_max lies below x_min has no pixels: its rows are decoded to keep the
    // data in step, but none of their pixels is handed on.
    tool_state.row_length = static_cast<std::uint16_t>(width > 0 ? width : 0);

    if (moved)
        std::fseek(file, pcx_header_size, SEEK_SET);
    pcx_fill();
    return finish(NO_ERROR);
}

int pcx_fill()
{
    if (tool_state.pcx_more_data != 1 || tool_state.pcx_file == nullptr ||
        tool_state.pcx_buffer == nullptr)
        return finish(PCX_FILE_END);
    std::size_t wanted = pcx_block_size;
    if (pcx_data_left >= 0 && pcx_data_left < pcx_block_size)
        wanted = static_cast<std::size_t>(pcx_data_left);
    const std::size_t got = std::fread(tool_state.pcx_buffer, 1, wanted, tool_state.pcx_file);
    if (got < static_cast<std::size_t>(pcx_block_size))
        tool_state.pcx_more_data = 0;
    if (pcx_data_left >= 0)
        pcx_data_left -= static_cast<long long>(got);
    tool_state.pcx_bytes_held = static_cast<std::int32_t>(got);
    tool_state.pcx_pos = 0;
    return finish(NO_ERROR);
}

int pcx_close()
{
    if (tool_state.pcx_file == nullptr)
        return finish(FILE_NOT_CLOSED);
    pcx_close_file();
    delete[] tool_state.pcx_buffer;
    tool_state.pcx_buffer = nullptr;
    tool_state.pcx_bytes_held = 0;
    tool_state.pcx_more_data = 0;
    tool_state.row_data = nullptr;
    return finish(NO_ERROR);
}
