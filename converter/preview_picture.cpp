// The preview picture: the playfield drawn on the screen band by band as the console shows it,
// collected in memory and written as PCX or PNG.
#include "converter/preview_picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "converter/console_palettes.h"
#include "converter/options.h"
#include "tool/core/error_codes.h"
#include "tool/picture/pcx/pcx_writer.h"
#include "tool/picture/png/png_writer.h"
#include "tool/screen/drawing.h"
#include "tool/screen/screen_driver.h"

namespace {

constexpr int pixels_per_bit = preview_width / 40;

// The 20 bits of one playfield half from left to right: PF0 bits 4 ... 7, PF1 bits 7 ... 0,
// PF2 bits 0 ... 7; reflected, the same 20 bits from right to left.
void show_half(const std::uint8_t registers[3], bool reflect, bool* bits)
{
    bool shown[20];
    for (int k = 0; k < 4; ++k)
        shown[k] = (registers[0] >> (4 + k)) & 1;
    for (int k = 0; k < 8; ++k)
        shown[4 + k] = (registers[1] >> (7 - k)) & 1;
    for (int k = 0; k < 8; ++k)
        shown[12 + k] = (registers[2] >> k) & 1;
    for (int k = 0; k < 20; ++k)
        bits[k] = shown[reflect ? 19 - k : k];
}


// The preview's palette as 8-bit triples: black background, white playfield, console colours.
void preview_palette(const preview_source& source, std::uint8_t* palette)
{
    std::fill(palette, palette + 768, 0);
    std::fill(palette + preview_white * 3, palette + preview_white * 3 + 3, 255);
    if (source.colours == nullptr)
        return;
    const console_palette& colours = console_colours(source.colour_table);
    for (int i = 0; i < console_colour_count; ++i)
        for (int k = 0; k < 3; ++k)
            palette[(preview_colour_base + i) * 3 + k] = colours[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
}

}  // namespace

bool preview_reflects(int stride, int playfield_mode)
{
    return stride == 6 && playfield_mode == PLAYFIELD_MIRROR_MODE;
}

std::array<bool, 40> console_playfield_line(const std::uint8_t* row, const playfield_layout& layout,
                                            bool reflect)
{
    std::uint8_t registers[2][3] = {};
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        if (block.row_byte != colour_column)
            registers[block.right_half ? 1 : 0][block.pf_register] = row[block.row_byte];
    }
    std::array<bool, 40> bits{};
    show_half(registers[0], false, bits.data());
    // With one set of registers per line the right half shows the left half's bytes again.
    show_half(registers[layout.stride == 6 ? 1 : 0], reflect, bits.data() + 20);
    return bits;
}

preview_result write_preview(const char* name, const preview_source& source)
{
    if (source.rows <= 0)
        return preview_result::no_rows;
    // The screen holds fewer rows than the tallest pictures: the preview is drawn in bands.
    const int band = screen_height;
    if (band <= 0 || screen_width < preview_width)
        return preview_result::not_written;
    const std::size_t size = static_cast<std::size_t>(preview_width) * static_cast<std::size_t>(source.rows);
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size]);
    if (!pixels)
        return preview_result::no_memory;

    const playfield_layout layout = playfield_layout_for(source.stride, source.playfield_mode);
    const bool reflect = preview_reflects(source.stride, source.playfield_mode);
    for (int top = 0; top < source.rows; top += band) {
        const int count = std::min(band, source.rows - top);
        fill_rect_raw(0, 0, preview_width, count, preview_background);
        for (int r = 0; r < count; ++r) {
            const int y = top + r;
            const std::array<bool, 40> bits = console_playfield_line(
                source.playfield + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.stride),
                layout, reflect);
            const int colour = source.colours != nullptr
                                   ? preview_colour_base + (source.colours[y] >> 1)
                                   : preview_white;
            // One run per stretch of set bits.
            for (int k = 0; k < 40;) {
                if (!bits[static_cast<std::size_t>(k)]) {
                    ++k;
                    continue;
                }
                int end = k;
                while (end < 40 && bits[static_cast<std::size_t>(end)])
                    ++end;
                draw_hline(k * pixels_per_bit, r, (end - k) * pixels_per_bit, colour);
                k = end;
            }
        }
        for (int r = 0; r < count; ++r)
            screen_driver.get_line_raw(0, static_cast<std::uint16_t>(r), preview_width,
                                       pixels.get() + static_cast<std::size_t>(top + r) * preview_width);
    }

    std::uint8_t palette[768];
    preview_palette(source, palette);
    struct stat info {};
    const bool existed = lstat(name, &info) == 0;
    const int status = preview_is_png(name)
                           ? png_save_pixels(name, preview_width, source.rows, pixels.get(), palette)
                           : pcx_save_pixels(name, preview_width, source.rows, pixels.get(), palette);
    if (status != 0) {
        // Only a file this run made is taken away; one that was there stays as the failed write left it.
        if (!existed && lstat(name, &info) == 0 && S_ISREG(info.st_mode))
            std::remove(name);
        return preview_result::not_written;
    }
    return preview_result::written;
}

const char* preview_failure_format(preview_result result)
{
    switch (result) {
    case preview_result::no_rows:
        return "\nPicture has no rows, preview file \"%s\" not written.\n";
    case preview_result::no_memory:
        return "\nOut of memory, preview file \"%s\" not written.\n";
    default:
        return "\nCouldn't write preview file \"%s\".\n";
    }
}

bool preview_is_png(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length < 4)
        return false;
    const char* end = name + length - 4;
    return end[0] == '.' && (end[1] | 0x20) == 'p' && (end[2] | 0x20) == 'n' && (end[3] | 0x20) == 'g';
}
