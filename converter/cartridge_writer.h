// The 4 KB Atari 2600 cartridge of -x: the display program (examples/display/display.asm),
// assembled at build time into one template per combination of the defines that change its
// code, with the picture's tables and numbers filled in, so that no assembler runs here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/options.h"
#include "converter/playfield_blocks.h"

// How the display program is assembled for frames: none (one picture, tables at fixed pages),
// or an animation whose pointer tables hold bytes or words.
enum class cartridge_animation : std::uint8_t { none, bytes, words };

// Addresses of the operands the writer fills in, named after their labels in display.asm
// (name_operand); 0 where the template has no such operand. The pointer operands are the
// absolute addresses of an animation's pointer tables (two bytes each).
struct cartridge_operands {
    std::uint16_t top = 0;         // blank lines above the top marker
    std::uint16_t bottom = 0;      // blank lines below the bottom marker
    std::uint16_t mark_above = 0;  // the marker lines' colour
    std::uint16_t mark_below = 0;
    std::uint16_t first = 0;      // the first table entry shown
    std::uint16_t rows = 0;       // the rows (top-down tables only)
    std::uint16_t frames = 0;     // frames, modulo 256
    std::uint16_t frametime = 0;  // video frames a frame is shown
    std::uint16_t frametime_again = 0;
    std::uint16_t screen_pfbk_lo = 0;
    std::uint16_t screen_pfbk_hi = 0;
    std::uint16_t screen_pfcol_lo = 0;
    std::uint16_t screen_pfcol_hi = 0;
    std::uint16_t screen_pf0a_lo = 0;
    std::uint16_t screen_pf0a_hi = 0;
    std::uint16_t screen_pf1a_lo = 0;
    std::uint16_t screen_pf1a_hi = 0;
    std::uint16_t screen_pf2a_lo = 0;
    std::uint16_t screen_pf2a_hi = 0;
    std::uint16_t screen_pf0b_lo = 0;
    std::uint16_t screen_pf0b_hi = 0;
    std::uint16_t screen_pf1b_lo = 0;
    std::uint16_t screen_pf1b_hi = 0;
    std::uint16_t screen_pf2b_lo = 0;
    std::uint16_t screen_pf2b_hi = 0;
};

// One assembled display program: its defines, where its code bytes (from $f000 up to the
// tables) lie in cartridge_template_code, and its operands.
struct cartridge_template {
    cartridge_animation animation = cartridge_animation::none;
    std::uint8_t mode = 3;        // MODE: 1, 2 or 3
    std::uint8_t colours = 0;     // COLOURS: 1 with a colour table
    std::uint8_t background = 0;  // BACKGROUND: 1 with a background table
    std::uint8_t upside = 1;      // UPSIDE: 1 when the tables run from the bottom row up
    std::uint8_t rowlines = 1;    // ROWLINES: 1 ... 8
    std::uint32_t code_offset = 0;
    std::uint16_t code_size = 0;  // below the tables: less than 4 KB
    cartridge_operands operands;
};

// The templates, generated at build time (examples/display/make_templates.cmake).
extern const std::uint8_t cartridge_template_code[];
extern const cartridge_template cartridge_templates[];
extern const std::size_t cartridge_template_count;
extern const std::size_t cartridge_template_code_size;

inline constexpr std::size_t cartridge_bytes = 4096;
using cartridge_image = std::array<std::uint8_t, cartridge_bytes>;

// The picture as the run has it: the playfield buffer of rows rows (all frames) in layout,
// the colour and background values (one a row, null without that table) and the frames (0:
// one picture).
struct cartridge_picture {
    const playfield_layout& layout;
    const std::uint8_t* playfield = nullptr;
    int rows = 0;
    const std::uint8_t* colours = nullptr;
    const std::uint8_t* backgrounds = nullptr;
    int frames = 0;
};

// The image, or why the display program cannot show the picture (reason not empty).
struct cartridge_build {
    cartridge_image image{};
    std::string reason;  // one sentence without end mark, as tarnov-cart says it
};

// The cartridge of the picture with the options' row order, words, padding, scanlines per row,
// frame standard and frame time: the same bytes DASM assembles from display.asm and tarnov's
// source (-r for one picture, -a1 for frames). Returns the image, or a reason when the rows do
// not fit the frame, there are more frames than the pointer tables index, or the tables do not
// fit the 4 KB.
[[nodiscard]] cartridge_build build_cartridge(const convert_options_record& options,
                                              const cartridge_picture& picture);

// Whether the cartridge's frame is PAL: the -x setting, else the colour table's console.
bool cartridge_pal(const convert_options_record& options);

// Writes image to the file name, replaced whole (a failed write leaves the previous file).
// Returns false when it could not be written.
[[nodiscard]] bool write_cartridge_file(const char* name, const cartridge_image& image);
