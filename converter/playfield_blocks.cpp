// The blocks of the assembler source: one table for the encoder and the writer.
#include "converter/playfield_blocks.h"

#include "converter/options.h"

namespace {

constexpr pixel_group pf0_normal{0, 4, 4, +1};
constexpr pixel_group pf1_normal{0, 8, 7, -1};
constexpr pixel_group pf2_normal{0, 8, 0, +1};
constexpr pixel_group pf2_reflected{0, 8, 7, -1};
constexpr pixel_group pf1_reflected{0, 8, 0, +1};
constexpr pixel_group pf0_reflected{0, 4, 7, -1};

constexpr pixel_group at(pixel_group group, int first_x)
{
    group.first_x = first_x;
    return group;
}

// Each playfield block starts its own 256-byte page from $fa00 on; the colour table takes the
// page below and the background table the page below that, whether or not a colour table is
// written (the display program finds it there), so that the addresses rise through the file
// (DASM refuses an ORG below the current address).
constexpr playfield_block background_block{"bk", 0xf800, background_column, -1, false, {}};
constexpr playfield_block colour_block{"col", 0xf900, colour_column, -1, false, {}};

constexpr playfield_block left_half[3] = {
    {"0a", 0xfa00, 0, 0, false, at(pf0_normal, 0)},
    {"1a", 0xfb00, 1, 1, false, at(pf1_normal, 4)},
    {"2a", 0xfc00, 2, 2, false, at(pf2_normal, 12)},
};
// Mode 2: the right half in the order a reflected playfield displays it, PF2 first.
constexpr playfield_block mirror_right[3] = {
    {"2b", 0xfd00, 3, 2, true, at(pf2_reflected, 20)},
    {"1b", 0xfe00, 4, 1, true, at(pf1_reflected, 28)},
    {"0b", 0xff00, 5, 0, true, at(pf0_reflected, 36)},
};
// Mode 3: the right half in the same order as the left half.
constexpr playfield_block double_right[3] = {
    {"0b", 0xfd00, 3, 0, true, at(pf0_normal, 20)},
    {"1b", 0xfe00, 4, 1, true, at(pf1_normal, 24)},
    {"2b", 0xff00, 5, 2, true, at(pf2_normal, 32)},
};

}  // namespace

playfield_layout playfield_layout_for(int stride, int playfield_mode, bool colour_table, bool background_table)
{
    playfield_layout layout;
    const auto add = [&layout](const playfield_block& block) { layout.blocks[layout.count++] = block; };
    if (background_table)
        add(background_block);
    if (colour_table)
        add(colour_block);
    for (const playfield_block& block : left_half)
        add(block);
    if (stride == 6)
        for (const playfield_block& block :
             playfield_mode == PLAYFIELD_MIRROR_MODE ? mirror_right : double_right)
            add(block);
    layout.stride = stride == 6 ? 6 : 3;
    layout.pixels = stride == 6 ? 40 : 20;
    return layout;
}
