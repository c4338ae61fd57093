// The block table: what each layout holds, in which order, and which pixels each byte takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/options.h"
#include "converter/playfield_blocks.h"

namespace {

// Checks the block table that playfield_layout_for builds from a stride, a playfield mode and a
// flag for the colour table. The tests walk the first count entries of a layout and compare their
// order, ORG addresses and pixel-to-bit mapping with values worked out here. suffixes() reduces a
// layout to its label endings, so that an order can be compared as a plain list.
std::vector<std::string> suffixes(const playfield_layout& layout)
{
    std::vector<std::string> names;
    for (int b = 0; b < layout.count; ++b)
        names.push_back(layout.blocks[static_cast<std::size_t>(b)].suffix);
    return names;
}

TEST(playfield_blocks, order_of_the_blocks_in_every_layout)
{
    using names = std::vector<std::string>;
    // The parentheses around names{...} keep the macro from taking the commas in the braces as
    // argument separators.
    EXPECT_EQ(suffixes(playfield_layout_for(3, 3)), (names{"0a", "1a", "2a"}));
    // Mode 2 lists the right half's registers in reverse, 2b to 0b, while mode 3 below repeats
    // them in the left half's order.
    EXPECT_EQ(suffixes(playfield_layout_for(6, 2)), (names{"0a", "1a", "2a", "2b", "1b", "0b"}));
    EXPECT_EQ(suffixes(playfield_layout_for(6, 3)), (names{"0a", "1a", "2a", "0b", "1b", "2b"}));
    EXPECT_EQ(suffixes(playfield_layout_for(6, 2, true)),
              (names{"col", "0a", "1a", "2a", "2b", "1b", "0b"}));
    EXPECT_EQ(suffixes(playfield_layout_for(3, 1, true)), (names{"col", "0a", "1a", "2a"}));
}

// DASM refuses an ORG below the current address: the pages rise through the file, one each.
TEST(playfield_blocks, org_pages_rise_by_one_page_from_the_colour_table_on)
{
    for (int stride : {3, 6})
        for (int mode : {1, 2, 3})
            for (bool colours : {false, true}) {
                const playfield_layout layout = playfield_layout_for(stride, mode, colours);
                // The colour table takes the page below the playfield, so 0a stays at 0xfa00 with
                // or without it. With all seven blocks the pages run from 0xf900 to 0xff00.
                int expected = colours ? 0xf900 : 0xfa00;
                for (int b = 0; b < layout.count; ++b, expected += 0x100)
                    EXPECT_EQ(layout.blocks[static_cast<std::size_t>(b)].org, expected)
                        << stride << " " << mode << " " << colours << " block " << b;
            }
}

// Every pixel read lands in exactly one bit of one byte, and each byte's label names the
// register and half it holds.
TEST(playfield_blocks, each_pixel_read_sets_one_bit_of_the_named_register)
{
    for (int stride : {3, 6})
        for (int mode : {1, 2, 3}) {
            // The colour table is asked for here so that the loop also meets a block without
            // pixels.
            const playfield_layout layout = playfield_layout_for(stride, mode, true);
            EXPECT_EQ(layout.stride, stride);
            EXPECT_EQ(layout.pixels, stride == 6 ? 40 : 20);
            std::vector<int> taken(static_cast<std::size_t>(layout.pixels), 0);
            std::vector<int> bytes;
            for (int b = 0; b < layout.count; ++b) {
                const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
                // This block has no byte in a row, so it must stay out of bytes, or the order
                // check at the end would fail.
                if (block.row_byte == colour_column) {
                    EXPECT_EQ(block.pixels.count, 0);
                    continue;
                }
                bytes.push_back(block.row_byte);
                EXPECT_EQ(std::string(block.suffix),
                          std::to_string(block.pf_register) + (block.right_half ? "b" : "a"));
                // Four pixels for register 0 and eight for each of the other two make the 20
                // pixels of a half.
                EXPECT_EQ(block.pixels.count, block.pf_register == 0 ? 4 : 8);
                for (int p = 0; p < block.pixels.count; ++p) {
                    // A negative step runs down through the bits: with first bit 7 and step -1,
                    // pixel 0 takes bit 7 and pixel 7 takes bit 0. Register 0 uses the upper four
                    // bits only.
                    const int bit = block.pixels.first_bit + block.pixels.step * p;
                    EXPECT_TRUE(bit >= (block.pf_register == 0 ? 4 : 0) && bit <= 7);
                    ++taken[static_cast<std::size_t>(block.pixels.first_x + p)];
                }
            }
            // A 0 in taken would be a pixel that no block holds, a 2 one that two blocks claim.
            EXPECT_EQ(taken, std::vector<int>(static_cast<std::size_t>(layout.pixels), 1));
            std::vector<int> in_order;
            for (int i = 0; i < stride; ++i)
                in_order.push_back(i);
            EXPECT_EQ(bytes, in_order) << "playfield blocks follow the byte order of a row";
        }
}

}  // namespace
