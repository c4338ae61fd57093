// The PCX writer: header, run-length encoded rows, palette trailer; rows read from the screen or
// taken from memory.
#include "tool/picture/pcx/pcx_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/mem_pic/mem_pic_rows.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/palette_store.h"

namespace {

constexpr int palette_bytes = palette_entries * 3;

void put16(std::uint8_t* at, int value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Encodes one row. Values up to 63 that do not repeat are written as themselves; every other
// value starts a run of at most 63 equal bytes (so a single 200 is 193 200). No run crosses the
// end of the row.
void encode_row(const std::uint8_t* row, int width, std::FILE* file)
{
    int i = 0;
    while (i < width) {
        const std::uint8_t c = row[i];
        if (c <= 63 && (i == width - 1 || row[i + 1] != c)) {
            std::fputc(c, file);
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < width && run < 63 && row[i + run] == c)
            ++run;
        std::fputc(192 + run, file);
        std::fputc(c, file);
        i += run;
    }
}

int fail()
{
    tool_state.pcx_status = FILE_OPEN_ERROR;
    return FILE_OPEN_ERROR;
}

// Writes the whole file: header for w x h, the rows that row(i) delivers for i = 0 ... h - 1,
// the byte 12 and the 8-bit palette that palette(buffer) fills in once the rows are written.
// Returns 0 or FILE_OPEN_ERROR (also in pcx_status).
template <typename row_source, typename palette_source>
int write_pcx(const char* name, int w, int h, row_source row, palette_source palette)
{
    std::uint8_t header[pcx_header_size] = {};
    header[0] = 10;  // manufacturer
    header[1] = 5;   // version 3.0 with a 256-colour palette
    header[2] = 1;   // run-length encoded
    header[3] = 8;   // bits per pixel
    put16(header + 8, w - 1);
    put16(header + 10, h - 1);
    put16(header + 12, w);  // the resolution fields carry the picture size
    put16(header + 14, h);
    header[65] = 1;         // planes
    put16(header + 66, w);  // bytes per row, odd widths included
    put16(header + 68, 1);  // palette info

    file_handle file(name != nullptr ? std::fopen(name, "w+b") : nullptr);
    if (file == nullptr)
        return fail();
    std::fwrite(header, 1, sizeof header, file.get());
    for (int i = 0; i < h; ++i)
        encode_row(row(i), w, file.get());
    std::uint8_t trailer[palette_bytes] = {};
    palette(trailer);
    std::fputc(12, file.get());
    std::fwrite(trailer, 1, sizeof trailer, file.get());
    // A file that could not be written whole is reported, not passed off as saved.
    const bool failed = std::ferror(file.get()) != 0;
    if (std::fclose(file.release()) != 0 || failed)
        return fail();
    return 0;
}

}  // namespace

int pcx_save(int x, int y, int w, int h, const char* name)
{
    if (w <= 0 || h <= 0)
        return 1;
    if (w > row_buffer_size)
        w = row_buffer_size;
    if (h > 65536)
        h = 65536;  // y_max is a 16-bit field
    tool_state.row_length = static_cast<std::uint16_t>(w);
    tool_state.row_data = row_buffer;

    const auto screen_row = [x, y, w](int i) {
        mem_pic_rows::read_screen_row(x, static_cast<long long>(y) + i, w, row_buffer, true);
        return static_cast<const std::uint8_t*>(row_buffer);
    };
    // The toolkit's palette, its 6-bit components shifted left by two.
    const auto current_palette = [](std::uint8_t* trailer) {
        get_palette_range(0, palette_entries, trailer);
        for (int i = 0; i < palette_bytes; ++i)
            trailer[i] = static_cast<std::uint8_t>(trailer[i] << 2);
    };
    return write_pcx(name, w, h, screen_row, current_palette);
}

int pcx_save_pixels(const char* name, int w, int h, const std::uint8_t* pixels,
                    const std::uint8_t* palette)
{
    // x_max and line_bytes are 16-bit fields, y_max too.
    if (w <= 0 || h <= 0 || w > 65535 || h > 65536 || pixels == nullptr || palette == nullptr)
        return 1;
    const auto memory_row = [pixels, w](int i) {
        return pixels + static_cast<std::size_t>(i) * static_cast<std::size_t>(w);
    };
    const auto given_palette = [palette](std::uint8_t* trailer) {
        std::copy(palette, palette + palette_bytes, trailer);
    };
    return write_pcx(name, w, h, memory_row, given_palette);
}
