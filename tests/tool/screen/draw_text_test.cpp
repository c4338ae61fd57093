// The glyph blitter behind draw_text and draw_text_raw: clipping by the skips and the box, and
// the colours of the four text_mode / print_mode cases, in every screen variant.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/glyph_rows.h"
#include "tests/tool/screen/draw_fixture.h"

namespace {

// The text "AB" covers x 10..14, y 20..22; the area with a margin of one pixel is painted 7
// before drawing. back_color is 8, text_color 9.
constexpr int left = 10;
constexpr int top = 20;

class draw_text_test : public draw_test {
protected:
    void SetUp() override
    {
        draw_test::SetUp();
        tool_font& font = font_state.default_font;
        font.background_key = 0;
        set_glyph(font, 'A', {"102", "330"});
        set_glyph(font, 'B', {"40", "05", "66"});
        tool_state.back_color = 8;
        tool_state.text_color = 9;
    }

    void paint_area() { fill_rect(left - 1, top - 1, 7, 5, 7); }

    // The painted area as rows of digits.
    std::vector<std::string> area() const
    {
        std::vector<std::string> rows;
        for (int y = top - 1; y < top + 4; ++y) {
            std::string row;
            for (int x = left - 1; x < left + 6; ++x)
                row += static_cast<char>('0' + at(x, y));
            rows.push_back(row);
        }
        return rows;
    }
};

struct text_case {
    const char* name;
    int skip_x, skip_y, max_width, max_height;
    int text_mode, print_mode;
    std::vector<std::string> expected;  // x 9..15 by y 19..23
};

const std::vector<text_case> text_cases = {
    {"own_colours_transparent", 0, 0, 100, 100, 1, 1,
     {"7777777", "7172477", "7337757", "7777667", "7777777"}},
    {"own_colours_opaque", 0, 0, 100, 100, 1, 2,
     {"7777777", "7182487", "7338857", "7888667", "7777777"}},
    {"text_colour_transparent", 0, 0, 100, 100, 2, 1,
     {"7777777", "7979977", "7997797", "7777997", "7777777"}},
    {"text_colour_opaque", 0, 0, 100, 100, 2, 2,
     {"7777777", "7989987", "7998897", "7888997", "7777777"}},
    // The first glyph is cut from column 1 and drawn for the rows of the first character's
    // height; the rest follows at x + 2.
    {"skip_x_inside_first_glyph", 1, 0, 100, 100, 1, 2,
     {"7777777", "7824877", "7388577", "7776677", "7777777"}},
    // A skip of exactly the first width drops that character.
    {"skip_x_whole_glyph", 3, 0, 100, 100, 1, 2,
     {"7777777", "7487777", "7857777", "7667777", "7777777"}},
    // Inside the second glyph: only the rows of the first character's height are drawn.
    {"skip_x_inside_second_glyph", 4, 0, 100, 100, 1, 2,
     {"7777777", "7877777", "7577777", "7777777", "7777777"}},
    {"skip_x_past_the_text", 5, 0, 100, 100, 1, 2,
     {"7777777", "7777777", "7777777", "7777777", "7777777"}},
    // Glyph row 1 lands on the given row.
    {"skip_y", 0, 1, 100, 100, 1, 2,
     {"7777777", "7338857", "7888667", "7777777", "7777777"}},
    // Nothing when skip_y reaches the first glyph's height, though B is taller.
    {"skip_y_of_first_height", 0, 2, 100, 100, 1, 2,
     {"7777777", "7777777", "7777777", "7777777", "7777777"}},
    {"max_width_cuts_the_last_glyph", 0, 0, 4, 100, 1, 2,
     {"7777777", "7182477", "7338877", "7888677", "7777777"}},
    {"max_width_0", 0, 0, 0, 100, 1, 2,
     {"7777777", "7777777", "7777777", "7777777", "7777777"}},
    {"max_width_negative", 0, 0, -1, 100, 1, 2,
     {"7777777", "7777777", "7777777", "7777777", "7777777"}},
    {"max_height", 0, 0, 100, 2, 1, 2,
     {"7777777", "7182487", "7338857", "7777777", "7777777"}},
    // max_height counts glyph rows: with skip_y 1 only row 1 remains.
    {"max_height_with_skip_y", 0, 1, 100, 2, 1, 2,
     {"7777777", "7338857", "7777777", "7777777", "7777777"}},
    // The cut first glyph stays inside the box too.
    {"skip_x_with_narrow_box", 1, 0, 1, 100, 1, 2,
     {"7777777", "7877777", "7377777", "7777777", "7777777"}},
};

TEST_P(draw_text_test, clips_and_colours_like_the_table)
{
    for (const text_case& c : text_cases) {
        paint_area();
        tool_state.text_mode = c.text_mode;
        tool_state.print_mode = c.print_mode;
        EXPECT_EQ(screen_driver.draw_text(c.skip_x, c.skip_y, left, top, c.max_width,
                                          c.max_height, "AB"),
                  0);
        EXPECT_EQ(area(), c.expected) << c.name;
        // The raw entry draws the same.
        paint_area();
        screen_driver.draw_text_raw(c.skip_x, c.skip_y, left, top, c.max_width, c.max_height, "AB");
        EXPECT_EQ(area(), c.expected) << c.name << " (raw)";
    }
}

TEST_P(draw_text_test, key_above_255_marks_no_pixel_as_background)
{
    font_state.default_font.background_key = 300;
    paint_area();
    tool_state.print_mode = 1;
    screen_driver.draw_text(0, 0, left, top, 100, 100, "AB");
    // Pixels of value 0 are drawn as 0; only the row below A stays untouched.
    EXPECT_EQ(area(), (std::vector<std::string>{"7777777", "7102407", "7330057", "7777667", "7777777"}));
}

TEST_P(draw_text_test, empty_text_and_glyphs_without_pixels_draw_nothing)
{
    paint_area();
    tool_state.print_mode = 2;
    EXPECT_EQ(screen_driver.draw_text(0, 0, left, top, 100, 100, ""), 0);
    // 'C' has no glyph: it neither draws nor advances.
    EXPECT_EQ(screen_driver.draw_text(0, 0, left, top, 100, 100, "ACB"), 0);
    EXPECT_EQ(area(), (std::vector<std::string>{"7777777", "7182487", "7338857", "7888667", "7777777"}));
}

TEST_P(draw_text_test, text_across_the_edges_stays_on_the_screen)
{
    tool_state.print_mode = 2;
    screen_driver.draw_text(0, 0, 637, 478, 100, 100, "ABABAB");
    screen_driver.draw_text(0, 0, -4, 100, 100, 100, "ABAB");
    for (auto [x, y] : drawn())
        ASSERT_TRUE(x < 640 && y < 480) << x << "," << y;
    EXPECT_EQ(at(637, 478), 1);
    EXPECT_EQ(at(639, 479), 8);  // A's row 1, column 2: background
    // "ABAB" from x -4: B's second column lands on column 0, the second A from column 1.
    EXPECT_EQ(at(0, 100), 8);
    EXPECT_EQ(at(0, 101), 5);
    EXPECT_EQ(at(1, 100), 1);
}

INSTANTIATE_TEST_SUITE_P(variants, draw_text_test, ::testing::ValuesIn(screen_variants_under_test),
                         variant_name);

}  // namespace
