// Text measure, characters and numbers, scratch pictures and text_printf.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/glyph_rows.h"
#include "tests/tool/screen/screen_fixture.h"
#include "tool/core/work_buffers.h"
#include "tool/screen/font.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/text/text_output.h"
#include "tool/screen/drawing.h"
#include "tool/screen/vesa_mode.h"

namespace {

// A glyph of width x height pixels with pixel (r, c) = value(r, c).
template <class F>
void set_big_glyph(unsigned char code, int width, int height, F value)
{
    // The font table owns the pixel buffer, so the old one is released before the pointer is
    // replaced; free accepts a null pointer, which covers a code without pixels.
    glyph& g = font_state.default_font.glyphs[code];
    std::free(g.pixels);
    g.width = static_cast<std::uint16_t>(width);
    g.height = static_cast<std::uint16_t>(height);
    g.pixels = static_cast<std::uint8_t*>(std::malloc(std::size_t(width) * height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            g.pixels[std::size_t(r) * width + c] = static_cast<std::uint8_t>(value(r, c));
}

// Fixture for text drawn on the screen of mode 0. Its glyphs are tiny and written as digits, so
// expected pictures can be worked out by hand: a digit is the pixel value and 0 stands for
// background.
class text_output_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        // Text is formatted into the first buffer and assembled in the second, so both must exist
        // before a test draws.
        work_buffers.format_buffer = static_cast<char*>(std::malloc(format_buffer_size));
        work_buffers.scratch_picture = static_cast<std::uint8_t*>(std::malloc(scratch_picture_size));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // screen that was not set up.
        ASSERT_EQ(vesa_set(0), 0);
        memory = vbe_video_memory();
        set_glyph(font_state.default_font, 'A', {"102", "330"});
        set_glyph(font_state.default_font, 'B', {"40", "05", "66"});
        set_glyph(font_state.default_font, '-', {"00", "77"});
        set_glyph(font_state.default_font, '1', {"1", "1"});
        set_glyph(font_state.default_font, '5', {"55", "05"});
        // No glyph above uses 8 or 9, so in a result an 8 can be read as filled background and a 9
        // as recoloured text.
        tool_state.back_color = 8;
        tool_state.text_color = 9;
    }
    void TearDown() override
    {
        screen_test::TearDown();
    }

    // Rows y ... y + rows - 1, columns x ... x + columns - 1 of the screen as digits.
    std::vector<std::string> screen_area(int x, int y, int columns, int rows) const
    {
        std::vector<std::string> out;
        for (int j = y; j < y + rows; ++j) {
            std::string row;
            // Rows are 640 bytes apart. The result is readable as digits for pixel values 0 to 9,
            // which is why the glyphs and colours of this fixture stay in that range.
            for (int i = x; i < x + columns; ++i)
                row += static_cast<char>('0' + memory[j * 640 + i]);
            out.push_back(row);
        }
        return out;
    }

    std::uint8_t* memory = nullptr;
};

using lines = std::vector<std::string>;

// "AB" is 3 + 2 = 5 wide and max(2, 3) = 3 high. The count is also left in tool_state.text_length.
TEST_F(text_output_test, text_extent_counts_sums_widths_and_keeps_the_tallest)
{
    // Starting from -1 shows that the empty text really stores 0 in both outputs rather than
    // leaving them alone.
    int w = -1;
    int h = -1;
    EXPECT_EQ(text_extent("", &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(text_extent("AB", &w, &h), 2);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(tool_state.text_length, 2);
    // A character without a glyph adds no width but still counts: "xAx" gives 3 characters and the
    // 3 columns of A.
    EXPECT_EQ(text_extent("xAx", &w, &h), 3);  // x has no glyph
    EXPECT_EQ(w, 3);
    EXPECT_EQ(tool_state.text_length, 3);
}

TEST_F(text_output_test, draw_char_keeps_to_its_glyph_or_the_box)
{
    // In print mode 2 the 0 pixels of a glyph are painted in back_color, which is why 8 appears
    // inside the field of 7.
    tool_state.print_mode = 2;
    fill_rect(0, 0, 20, 10, 7);
    EXPECT_EQ(draw_char(1, 1, 'B'), 0);
    // A box of 1 x 2 admits the first column and first two rows of B, so just 4 and 8 arrive at x
    // = 5, and the 66 row is missing there although the full B at x = 1 has it.
    EXPECT_EQ(draw_char_box(5, 1, 1, 2, 'B'), 0);
    EXPECT_EQ(screen_area(0, 0, 8, 5), (lines{"77777777", "74877477", "78577877", "76677777",
                                              "77777777"}));
}

TEST_F(text_output_test, draw_number_draws_sign_and_digits_side_by_side)
{
    // In print mode 1 the 0 pixels are skipped, so the zeros in the expected rows are the
    // untouched screen. -15 becomes "00" + "1" + "55" over "77" + "1" + "05", followed by one
    // column outside the number.
    tool_state.print_mode = 1;
    EXPECT_EQ(draw_number(10, 10, -15), 0);
    // '-' 2 wide, '1' 1 wide, '5' 2 wide.
    EXPECT_EQ(screen_area(10, 10, 6, 2), (lines{"001550", "771050"}));
    EXPECT_EQ(draw_number(10, 20, 51), 0);
    EXPECT_EQ(screen_area(10, 20, 4, 2), (lines{"5510", "0510"}));
}

TEST_F(text_output_test, text_to_pic_cuts_the_glyph_that_crosses_the_width_limit)
{
    set_glyph(font_state.default_font, 'X', {"1203", "0450"});
    set_glyph(font_state.default_font, 'Y', {"6"});
    tool_state.text_mode = 1;
    // Six X of 4 columns and one Y make 25. The limit of 10 leaves two whole X and two columns of
    // the third; Y is not reached.
    mem_pic* picture = text_to_pic(10, "XXXXXXY");  // 25 pixels wide
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 10);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->kind, 0);
    // The picture record points at the shared scratch buffer instead of owning pixels, so building
    // another picture overwrites this one's contents.
    EXPECT_EQ(static_cast<void*>(picture->data), static_cast<void*>(work_buffers.scratch_picture));
    const std::uint8_t* p = work_buffers.scratch_picture;
    // Background pixels keep back_color (8); the third X is cut after two columns.
    EXPECT_EQ(std::string(p, p + 10), std::string("\1\2\x08\3\1\2\x08\3\1\2", 10));
    // The second row starts at byte 10, not 640: rows are packed at the width of the cut picture.
    // The X row "0450" becomes 8 4 5 8.
    EXPECT_EQ(std::string(p + 10, p + 20), std::string("\x08\4\5\x08\x08\4\5\x08\x08\4", 10));
    scratch_pic_free(picture);
}

TEST_F(text_output_test, text_to_pic_colours_by_text_mode_and_fills_short_glyphs)
{
    struct mode_case {
        int text_mode;
        std::string expected;  // "AB": 5 x 3
    };
    // Text mode 1 keeps the glyph's own values, while 2 and 0 turn each non-zero pixel into
    // text_color. A is 2 rows high and B 3, so the three columns under A are filled with
    // back_color in the last row.
    const mode_case cases[] = {
        {1, std::string("\1\x08\2\4\x08" "\3\3\x08\x08\5" "\x08\x08\x08\6\6", 15)},
        {2, std::string("\x09\x08\x09\x09\x08" "\x09\x09\x08\x08\x09" "\x08\x08\x08\x09\x09", 15)},
        {0, std::string("\x09\x08\x09\x09\x08" "\x09\x09\x08\x08\x09" "\x08\x08\x08\x09\x09", 15)},
    };
    for (const mode_case& c : cases) {
        tool_state.text_mode = c.text_mode;
        mem_pic* picture = text_to_pic(100, "AB");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 5);
        EXPECT_EQ(picture->height, 3);
        const std::uint8_t* p = work_buffers.scratch_picture;
        EXPECT_EQ(std::string(p, p + 15), c.expected) << c.text_mode;
        scratch_pic_free(picture);
    }
}

// Number of allocations that still succeed. At 0 the next request fails, and since the counter
// then goes negative, later ones fail as well.
int records_left = 0;
void* failing_allocate(std::size_t size)
{
    return records_left-- > 0 ? std::malloc(size) : nullptr;
}

TEST_F(text_output_test, scratch_pictures_fail_without_record_or_room)
{
    // The colour is reduced to its low byte, so 0x105 fills the 7 x 3 = 21 bytes with 5.
    mem_pic* filled = fill_pic(7, 3, 0x105);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->width, 7);
    EXPECT_EQ(filled->height, 3);
    EXPECT_EQ(std::string(work_buffers.scratch_picture, work_buffers.scratch_picture + 21),
              std::string(21, '\5'));
    scratch_pic_free(filled);
    EXPECT_EQ(fill_pic(1601, 1200, 1), nullptr);  // larger than the scratch picture
    // A negative width has to be refused by itself, because a product of -10 would pass a plain
    // check against an upper limit.
    EXPECT_EQ(fill_pic(-1, 10, 1), nullptr);

    text_output.allocate = failing_allocate;
    records_left = 0;
    EXPECT_EQ(text_to_pic(100, "AB"), nullptr);
    EXPECT_EQ(fill_pic(2, 2, 1), nullptr);
    // The hook is removed again so that the two failures below come from the absent scratch buffer
    // and not from the record allocation.
    text_output.allocate = nullptr;

    std::free(work_buffers.scratch_picture);
    work_buffers.scratch_picture = nullptr;
    EXPECT_EQ(text_to_pic(100, "AB"), nullptr);
    EXPECT_EQ(fill_pic(2, 2, 1), nullptr);
}

TEST_F(text_output_test, text_printf_continues_at_the_text_cursor)
{
    tool_state.print_mode = 2;
    tool_state.text_mode = 1;
    // The return value is the row below the text, 20 + 3 = 23. The text cursor goes to the column
    // after it, 10 + 5 = 15, and to that same row.
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 10, 20, 640, "%s", "AB"), 23);
    EXPECT_EQ(text_output.text_cursor_x, 15);
    EXPECT_EQ(text_output.text_cursor_y, 23);
    EXPECT_EQ(screen_area(10, 20, 5, 3), (lines{"18248", "33885", "88866"}));

    // Both negative: on from (15, 23).
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, -1, -1, 640, "A"), 25);
    EXPECT_EQ(screen_area(15, 23, 3, 2), (lines{"182", "338"}));
    EXPECT_EQ(text_output.text_cursor_x, 18);
    // x given, y negative: the next line.
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 10, -1, 640, "%d", 1), 27);
    EXPECT_EQ(screen_area(10, 25, 1, 2), (lines{"1", "1"}));
    EXPECT_EQ(text_output.text_cursor_x, 11);
}

TEST_F(text_output_test, text_printf_formats_cuts_to_the_width_and_keeps_the_background)
{
    tool_state.print_mode = 1;  // background pixels leave the screen alone
    tool_state.text_mode = 1;
    fill_rect(0, 0, 40, 10, 7);
    // The widths 3 + 1 + 2 + 2 make 8. After the cut B contributes its first column, 4, 0, 6, and
    // the cursor stops at 2 + 7 = 9. The background shows as 7 because print mode 1 skips it.
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 2, 2, 7, "%c%d%c", 'A', 15, 'B'), 5);
    // "A15B" is 8 wide: cut after 7 columns, in the middle of B.
    EXPECT_EQ(screen_area(2, 2, 9, 3), (lines{"172155477", "337175777", "777777677"}));
    EXPECT_EQ(text_output.text_cursor_x, 9);
}

TEST_F(text_output_test, text_printf_without_format_does_nothing)
{
    // Values that differ from the coordinates passed below reveal whether a call without text
    // touches the cursor.
    text_output.text_cursor_x = 3;
    text_output.text_cursor_y = 4;
    // Without a format the given row comes back unchanged. An empty text with negative coordinates
    // answers with the cursor row, 4.
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 10, 20, 640, nullptr), 20);
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, -1, -1, 640, "%s", ""), 4);
    EXPECT_EQ(text_output.text_cursor_x, 3);
    EXPECT_EQ(text_output.text_cursor_y, 4);
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(memory[i], 0);
}

TEST_F(text_output_test, text_printf_cuts_text_longer_than_the_format_buffer)
{
    const std::string long_text(5000, '1');
    // The limit of 100000 rules out a cut by width, so the length is bounded by the buffer alone:
    // 1999 characters and the terminating zero at index 1999. The cursor counts the full 1999
    // columns although the screen has 640.
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 0, 100, 100000, "%s", long_text.c_str()), 102);
    EXPECT_EQ(tool_state.text_length, 1999);
    EXPECT_EQ(text_output.text_cursor_x, 1999);
    EXPECT_EQ(work_buffers.format_buffer[1999], 0);
}

TEST_F(text_output_test, text_printf_without_a_record_draws_nothing_but_moves_on)
{
    // The text is measured even though its picture cannot be created, so the return value and
    // cursor are those of a successful call and later output keeps its place.
    text_output.allocate = failing_allocate;
    records_left = 0;
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 10, 20, 640, "AB"), 23);
    EXPECT_EQ(text_output.text_cursor_x, 15);
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(memory[i], 0);
}

// Two glyphs of 300 x 4000 pixels do not fit the scratch picture together: the text goes out
// in two halves, the second where the first ended. (Cut to the scratch picture's size instead,
// it would end at column 480.)
TEST_F(text_output_test, text_printf_splits_text_too_large_for_the_scratch_picture)
{
    // Values run from 10 to 209 and are never 0, so no pixel counts as background. Column plus row
    // is encoded in the value, which exposes a half that starts at the wrong place.
    set_big_glyph('Z', 300, 4000, [](int r, int c) { return 10 + (c + r) % 200; });
    tool_state.print_mode = 2;
    tool_state.text_mode = 1;
    // One Z takes 1,200,000 bytes and two take 2,400,000. The result is the full text height of
    // 4000, although the screen ends after 480 rows.
    EXPECT_EQ(text_printf(nullptr, TEXT_TO_SCREEN, 0, 0, 5000, "ZZ"), 4000);
    EXPECT_EQ(text_output.text_cursor_x, 600);
    EXPECT_EQ(memory[0 * 640 + 299], 10 + 299 % 200);  // first Z, last column
    EXPECT_EQ(memory[0 * 640 + 300], 10);               // second Z, column 0
    EXPECT_EQ(memory[3 * 640 + 550], 10 + 253 % 200);  // second Z, column 250
    EXPECT_EQ(memory[479 * 640 + 599], 10 + (299 + 479) % 200);
    EXPECT_EQ(memory[0 * 640 + 600], 0);
    EXPECT_EQ(memory[480 * 640], 0);  // nothing below the screen
}

TEST_F(text_output_test, text_printf_updates_the_saved_background_when_asked)
{
    tool_state.print_mode = 1;
    tool_state.text_mode = 1;
    background_pic = static_cast<mem_pic*>(std::malloc(sizeof(mem_pic)));
    *background_pic = mem_pic{640, 480, SPEICHER, std::calloc(640 * 480, 1)};
    // The saved background starts as zeros, so any byte copied into it is noticeable.
    const auto* saved = static_cast<const std::uint8_t*>(background_pic->data);

    text_printf(nullptr, TEXT_TO_SCREEN, 10, 20, 640, "AB");
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(saved[i], 0);
    text_printf(nullptr, TEXT_TO_SCREEN_AND_BACKGROUND, 100, 200, 640, "AB");
    // The screen and the saved picture are compared over the 5 x 3 pixels of "AB" at the same
    // coordinates.
    int differing = 0;
    for (int y = 200; y < 203; ++y)
        for (int x = 100; x < 105; ++x)
            differing += saved[y * 640 + x] != memory[y * 640 + x];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(saved[200 * 640 + 100], 1);
    EXPECT_EQ(saved[200 * 640 + 101], 0);  // background pixels are skipped there too
    mem_pic_reset();
}

TEST_F(text_output_test, text_printf_in_a_window_is_left_to_the_window_system)
{
    // The address merely has to be non-null to select the window path. No window object stands
    // behind it, so this holds as long as text_printf does not read through the pointer.
    auto* window = reinterpret_cast<tool_window*>(&text_output);
    EXPECT_EQ(text_printf(window, TEXT_TO_SCREEN, 10, 20, 640, "AB"), 20);
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(memory[i], 0);
}

}  // namespace
