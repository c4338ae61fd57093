// The shipped default font: it loads, holds a glyph at every code page 437 code, and draws the
// toolkit's German texts with the right glyphs.
#include <string>
#include <vector>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/font.h"
#include "tool/picture/text/text_output.h"
#include "tool/screen/vesa_mode.h"

namespace {

const std::string default_font_path = std::string(TARNOV_SOURCE_DIR) + "/data/tool.dat/default.fnt";

class default_font_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        font_state_reset();
        ASSERT_EQ(font_load(default_font_path.c_str(), &font_state.default_font), 0);
    }
    void TearDown() override
    {
        font_state_reset();
        screen_test::TearDown();
    }

    // The glyph pixels of code as rows of '#' (ink) and '.' (background).
    static std::vector<std::string> picture(unsigned char code)
    {
        const tool_font& f = font_state.default_font;
        const glyph& g = f.glyphs[code];
        std::vector<std::string> rows;
        for (int r = 0; r < g.height; ++r) {
            std::string row;
            for (int c = 0; c < g.width; ++c)
                row += g.pixels[r * g.width + c] == f.background_key ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(default_font_test, every_code_but_0_has_a_6_by_13_glyph)
{
    const tool_font& f = font_state.default_font;
    EXPECT_EQ(f.glyphs[0].width, 0);
    for (int code = 1; code < 256; ++code) {
        ASSERT_EQ(f.glyphs[code].width, 6) << code;
        ASSERT_EQ(f.glyphs[code].height, 13) << code;
        ASSERT_NE(f.glyphs[code].pixels, nullptr) << code;
    }
    // Nothing but the space is blank among the printable codes.
    for (int code = 33; code < 256; ++code) {
        if (code == 255)
            continue;  // code page 437 has a non-breaking space there
        bool ink = false;
        for (const std::string& row : picture(static_cast<unsigned char>(code)))
            ink |= row.find('#') != std::string::npos;
        EXPECT_TRUE(ink) << code;
    }
}

// The umlauts sit at their code page 437 codes: the base letter with marks above it.
TEST_F(default_font_test, umlauts_are_their_base_letters_with_dots)
{
    const struct {
        unsigned char umlaut;
        char base;
    } pairs[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}};
    for (auto [umlaut, base] : pairs) {
        const auto u = picture(umlaut);
        const auto b = picture(static_cast<unsigned char>(base));
        for (int r = 5; r < 13; ++r)  // from the x-height down
            EXPECT_EQ(u[r], b[r]) << std::hex << int(umlaut) << " row " << r;
        std::string above_u;
        std::string above_b;
        for (int r = 0; r < 5; ++r) {
            above_u += u[r];
            above_b += b[r];
        }
        EXPECT_EQ(above_b.find('#'), std::string::npos);
        EXPECT_NE(above_u.find('#'), std::string::npos);
    }
    EXPECT_NE(picture(0xE1), picture('B'));  // sharp s
    EXPECT_NE(picture(0x8E), picture('A'));
    EXPECT_NE(picture(0x99), picture('O'));
    EXPECT_NE(picture(0x9A), picture('U'));
}

TEST_F(default_font_test, draws_speicherprobleme_glyph_by_glyph)
{
    ASSERT_EQ(vesa_set(0), 0);
    std::uint8_t* memory = vbe_video_memory();
    const char text[] = "Speicherprobleme";
    int width = 0;
    int height = 0;
    EXPECT_EQ(text_extent(text, &width, &height), 16);
    EXPECT_EQ(width, 16 * 6);
    EXPECT_EQ(height, 13);

    tool_state.text_mode = 2;
    tool_state.text_color = 15;
    tool_state.print_mode = 1;
    const int x0 = 100;
    const int y0 = 50;
    EXPECT_EQ(screen_driver.draw_text(0, 0, x0, y0, 640, 100, text), 0);

    // Each 6-pixel cell on the screen shows its letter's glyph, and nothing is drawn outside
    // the 96 x 13 box.
    for (int i = 0; i < 16; ++i) {
        const auto expected = picture(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 13; ++r) {
            std::string row;
            for (int c = 0; c < 6; ++c)
                row += memory[(y0 + r) * 640 + x0 + i * 6 + c] == 15 ? '#' : '.';
            ASSERT_EQ(row, expected[r]) << "letter " << i << " row " << r;
        }
    }
    int outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (memory[y * 640 + x] != 0 && !(x >= x0 && x < x0 + 96 && y >= y0 && y < y0 + 13))
                ++outside;
    EXPECT_EQ(outside, 0);
    EXPECT_NE(picture('p'), picture('b'));
    EXPECT_NE(picture('S'), picture('s'));
}

}  // namespace
