// The preview's console line read back from encoded rows through the block table: what the
// encoder put in, in every layout, with a three-block row shown twice.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "converter/options.h"
#include "converter/playfield_encoder.h"
#include "converter/preview_picture.h"

namespace {

// Rows of 40 pixels (colour 1 on, 0 off): each pixel alone, then mixed patterns.
std::vector<picture_row> test_rows()
{
    std::vector<picture_row> rows;
    for (int x = 0; x < 40; ++x) {
        picture_row row;
        row.count = 40;
        row.pixels[static_cast<std::size_t>(x)] = 1;
        rows.push_back(row);
    }
    for (unsigned seed : {0x9e3779b9u, 0x12345678u, 0xdeadbeefu}) {
        picture_row row;
        row.count = 40;
        for (std::size_t x = 0; x < 40; ++x) {
            seed = seed * 1103515245u + 12345u;
            row.pixels[x] = (seed >> 16) & 1;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(console_playfield_line, shows_the_pixels_the_encoder_put_into_the_row)
{
    const struct {
        int width;
        int mode;
    } layouts[] = {{20, 1}, {20, 2}, {20, 3}, {40, 1}, {40, 2}, {40, 3}};
    for (const auto& l : layouts)
        for (bool colours : {false, true}) {
            const playfield_layout layout =
                playfield_layout_for(playfield_stride(l.width, l.mode), l.mode, colours);
            for (const picture_row& source : test_rows()) {
                picture_row row = source;
                row.count = layout.pixels;
                std::array<std::uint8_t, 6> bytes{};
                std::size_t index = 0;
                (void)encode_playfield_row(row, layout, 0, bytes.data(), index);
                const std::array<bool, 40> shown = console_playfield_line(bytes.data(), layout);
                for (int x = 0; x < 40; ++x) {
                    // Three blocks: the console repeats the left half's registers on the right.
                    const int from = x % layout.pixels;
                    EXPECT_EQ(shown[static_cast<std::size_t>(x)], row.pixels[static_cast<std::size_t>(from)] != 0)
                        << "width " << l.width << " mode " << l.mode << " x " << x;
                }
            }
        }
}

}  // namespace
