// The preview picture: the playfield as the console shows it, made row by row from the block
// table into one buffer of palette indices and written as PCX or PNG.
#include "converter/preview_picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "artwork/console_palettes.h"
#include "artwork/fit.h"
#include "converter/options.h"
#include "tool/picture/gif/gif_writer.h"
#include "tool/picture/pcx/pcx_writer.h"
#include "tool/picture/png/png_writer.h"

namespace {

// Turns playfield rows into palette indices and hands them, with a 256-entry palette, to the PCX
// or PNG writer. write_preview takes a row's 40 bits from console_playfield_line, widens each bit
// to four indices and copies the finished line for further scanlines. Pixel indices and
// preview_palette must keep one numbering: 0 background, 255 white, console colours from 1 up. The
// file is touched only once the whole picture stands in memory.
constexpr int pixels_per_bit = preview_width / 40;

// The preview's palette as 8-bit triples: black background, white playfield, console colours
// (of colour_table's console) when row_colours.
void preview_palette(bool row_colours, int colour_table, std::uint8_t* palette)
{
    std::fill(palette, palette + 768, 0);
    std::fill(palette + preview_white * 3, palette + preview_white * 3 + 3, 255);
    if (!row_colours)
        return;
    const console_rgb_palette& colours = console_colours(console_of_table(colour_table));
    for (int i = 0; i < console_palette_entries; ++i)
        for (int k = 0; k < 3; ++k)
            palette[(preview_colour_base + i) * 3 + k] = colours[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
}

// Writes the preview's lines of palette indices to the file named (PNG, PCX, or an animated
// GIF for frames); a file this call made is removed when not written whole.
preview_result save_preview(const char* name, const std::uint8_t* pixels, int lines, bool row_colours,
                            int colour_table, int frames);

// The preview's palette index of row y's console colour value in values, or without values
// (no such table) the index none.
std::uint8_t preview_index(const std::uint8_t* values, int y, std::uint8_t none)
{
    return values != nullptr ? static_cast<std::uint8_t>(preview_colour_base + (values[y] >> 1)) : none;
}

}  // namespace

std::array<bool, 40> console_playfield_line(const std::uint8_t* row, const playfield_layout& layout)
{
    std::array<bool, 40> bits{};
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        const pixel_group& group = block.pixels;
        // step sets the direction through the byte: from first_bit 4 with step 1, k = 0, 1, 2
        // reads bits 4, 5, 6.
        for (int k = 0; k < group.count; ++k)
            bits[static_cast<std::size_t>(group.first_x + k)] =
                (row[block.row_byte] >> (group.first_bit + group.step * k)) & 1;
    }
    if (layout.pixels == 20)
        std::copy(bits.begin(), bits.begin() + 20, bits.begin() + 20);
    return bits;
}

preview_result write_preview(const char* name, const playfield_layout& layout, const preview_source& source)
{
    if (source.rows <= 0)
        return preview_result::no_rows;
    const int repeat = source.scanlines_per_row > 1 ? source.scanlines_per_row : 1;
    const int lines = source.rows * repeat;  // at most 2048 rows of 8 lines
    const std::size_t size = static_cast<std::size_t>(preview_width) * static_cast<std::size_t>(lines);
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size]);
    if (!pixels)
        return preview_result::no_memory;

    for (int y = 0; y < source.rows; ++y) {
        const std::array<bool, 40> bits = console_playfield_line(
            source.playfield + static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.stride), layout);
        const std::uint8_t colour = preview_index(source.colours, y, preview_white);
        const std::uint8_t background = preview_index(source.backgrounds, y, preview_background);
        std::uint8_t* line = pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(repeat) * preview_width;
        for (int k = 0; k < 40; ++k)
            std::memset(line + k * pixels_per_bit, bits[static_cast<std::size_t>(k)] ? colour : background,
                        pixels_per_bit);
        for (int copy = 1; copy < repeat; ++copy)
            std::memcpy(line + static_cast<std::size_t>(copy) * preview_width, line, preview_width);
    }

    return save_preview(name, pixels.get(), lines, source.colours != nullptr || source.backgrounds != nullptr,
                        source.colour_table, source.frames);
}

preview_result write_batari_preview(const char* name, const batari_preview_source& source)
{
    if (source.rows <= 0)
        return preview_result::no_rows;
    const int row_lines = batari_row_lines(source.rows);
    // The kernel leaves the last line of each row blank (MAME shows it so for pfres 12 and 21).
    const int drawn_lines = row_lines - 1;
    const int lines = source.rows * row_lines;  // at most 31 rows of 16 lines
    const std::size_t size = static_cast<std::size_t>(preview_width) * static_cast<std::size_t>(lines);
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size]);
    if (!pixels)
        return preview_result::no_memory;
    // The 32 columns start at colour clock 16, four playfield bits in.
    constexpr int first_clock = 16;
    constexpr int columns = batari_columns;
    for (int y = 0; y < source.rows; ++y) {
        const std::uint8_t colour = preview_index(source.colours, y, preview_white);
        const std::uint8_t background = preview_index(source.backgrounds, y, preview_background);
        std::uint8_t* line = pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(row_lines) * preview_width;
        std::memset(line, background, static_cast<std::size_t>(preview_width) * static_cast<std::size_t>(row_lines));
        const std::uint8_t* cells = source.cells + static_cast<std::size_t>(y) * columns;
        for (int x = 0; x < columns; ++x)
            if (cells[x] != 0)
                std::memset(line + first_clock + x * pixels_per_bit, colour, pixels_per_bit);
        for (int copy = 1; copy < drawn_lines; ++copy)
            std::memcpy(line + static_cast<std::size_t>(copy) * preview_width, line, preview_width);
    }
    return save_preview(name, pixels.get(), lines, source.colours != nullptr || source.backgrounds != nullptr,
                        source.colour_table, 0);
}

namespace {

preview_result save_preview(const char* name, const std::uint8_t* pixels, int lines, bool row_colours,
                            int colour_table, int frames)
{
    std::uint8_t palette[768];
    preview_palette(row_colours, colour_table, palette);
    struct stat info {};
    const bool existed = lstat(name, &info) == 0;
    const bool animated = frames > 0 && preview_is_gif(name);
    const int status = animated ? gif_save_frames(name, preview_width, lines / frames, frames,
                                                  pixels, palette, preview_frame_delay(colour_table))
                       : preview_is_png(name) ? png_save_pixels(name, preview_width, lines, pixels, palette)
                                              : pcx_save_pixels(name, preview_width, lines, pixels, palette);
    if (status != 0) {
        // Only a file this run made is taken away; one that was there stays as the failed write left it.
        if (!existed && lstat(name, &info) == 0 && S_ISREG(info.st_mode))
            std::remove(name);
        return preview_result::not_written;
    }
    return preview_result::written;
}

}  // namespace

int preview_frame_delay(int colour_table)
{
    const int video_frames_a_second = console_of_table(colour_table) == console_standard::pal ? 50 : 60;
    return (preview_frame_video_frames * 100 + video_frames_a_second / 2) / video_frames_a_second;
}

bool preview_is_gif(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length < 4)
        return false;
    const char* end = name + length - 4;
    return end[0] == '.' && (end[1] | 0x20) == 'g' && (end[2] | 0x20) == 'i' && (end[3] | 0x20) == 'f';
}

bool preview_is_png(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length < 4)
        return false;
    // The length test keeps this pointer inside the name. Setting bit 0x20 below folds upper case
    // to lower: 'P' (0x50) becomes 0x70, so "a.PNG" matches.
    const char* end = name + length - 4;
    return end[0] == '.' && (end[1] | 0x20) == 'p' && (end[2] | 0x20) == 'n' && (end[3] | 0x20) == 'g';
}
