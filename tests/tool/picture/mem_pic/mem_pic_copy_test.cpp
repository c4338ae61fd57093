// Picture rows, copies between pictures of both kinds, and screen-to-screen copies.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "tests/tool/picture/mem_pic/mem_pic_fixture.h"
#include "tool/core/error_codes.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t transparent = 5;

// Screen rows 0..9 get a pattern with many pixels of the transparent value.
void paint_source_area()
{
    pixels row(640);
    for (int y = 0; y < 10; ++y) {
        // The other pixels lie in 100 ... 149 and never equal the transparent value. In row 0, x =
        // 0 gives 5 and x = 1 gives 103.
        for (int x = 0; x < 640; ++x)
            row[x] = (x + y) % 3 == 0 ? transparent : static_cast<std::uint8_t>(100 + (x * 3 + y) % 50);
        screen_driver.copy_line_raw(0, static_cast<std::uint16_t>(y), row.data(), 640);
    }
}

// Copies the first n bytes, so that a later fetch into the shared row_buffer does not change what
// is compared.
pixels row_buffer_head(int n)
{
    return pixels(row_buffer, row_buffer + n);
}

using get_row_test = mem_pic_kind_test;

TEST_P(get_row_test, opaque_copies_and_transparent_merges_into_row_buffer)
{
    paint_source_area();
    mem_pic* picture = mem_pic_save(0, 0, 12, 3, flags());
    ASSERT_NE(picture, nullptr);
    const pixels row1 = screen_rect(0, 1, 12, 1);
    // The transparent fetch skips pixels equal to back_color, so it must match the value painted
    // above.
    tool_state.back_color = transparent;
    tool_state.print_mode = 1;

    // 0xEE does not occur in the painted pattern, so bytes the fetch leaves alone can be told from
    // copied ones.
    std::memset(row_buffer, 0xEE, 16);
    EXPECT_EQ(mem_pic_get_row(picture, 2, 1, 6, mem_pic_opaque), 0);
    pixels expected(16, 0xEE);
    // Columns 2 ... 7 of the picture land at the start of row_buffer, not at index 2; the other
    // ten bytes keep the fill.
    std::copy(row1.begin() + 2, row1.begin() + 8, expected.begin());
    EXPECT_EQ(row_buffer_head(16), expected);

    std::memset(row_buffer, 0xEE, 16);
    EXPECT_EQ(mem_pic_get_row(picture, 2, 1, 6, mem_pic_transparent), 0);
    // In row 1 the columns 2 and 5 are transparent, so the bytes 0 and 3 keep what row_buffer held
    // before.
    for (int i = 0; i < 6; ++i)
        expected[i] = row1[2 + i] == transparent ? 0xEE : row1[2 + i];
    EXPECT_EQ(row_buffer_head(16), expected);

    // print_mode 2 makes the transparent fetch opaque.
    tool_state.print_mode = 2;
    std::memset(row_buffer, 0xEE, 16);
    EXPECT_EQ(mem_pic_get_row(picture, 2, 1, 6, mem_pic_transparent), 0);
    std::copy(row1.begin() + 2, row1.begin() + 8, expected.begin());
    EXPECT_EQ(row_buffer_head(16), expected);
    mem_pic_free(picture);
}

TEST_P(get_row_test, pixels_outside_the_picture_leave_row_buffer_alone)
{
    mem_pic* picture = mem_pic_save(0, 0, 4, 2, flags());
    ASSERT_NE(picture, nullptr);
    const pixels row0 = screen_rect(0, 0, 4, 1);

    std::memset(row_buffer, 0xEE, sizeof row_buffer);
    // The fetch starts two columns left of the picture, so columns 0 ... 3 land at the indices 2
    // ... 5 and both ends stay filled.
    EXPECT_EQ(mem_pic_get_row(picture, -2, 0, 10, mem_pic_opaque), 0);
    EXPECT_EQ(row_buffer_head(8), (pixels{0xEE, 0xEE, row0[0], row0[1], row0[2], row0[3], 0xEE, 0xEE}));

    // One fill serves three calls: the first two lie above or below the picture and must write
    // nothing, and the third is cut to the four columns there are.
    std::memset(row_buffer, 0xEE, sizeof row_buffer);
    EXPECT_EQ(mem_pic_get_row(picture, 0, 2, 4, mem_pic_opaque), 0);   // below the last row
    EXPECT_EQ(mem_pic_get_row(picture, 0, -1, 4, mem_pic_opaque), 0);
    EXPECT_EQ(mem_pic_get_row(picture, 0, 0, 100000, mem_pic_opaque), 0);
    EXPECT_EQ(row_buffer_head(6), (pixels{row0[0], row0[1], row0[2], row0[3], 0xEE, 0xEE}));
    mem_pic_free(picture);
}

INSTANTIATE_TEST_SUITE_P(kinds, get_row_test, ::testing::Values(mem_pic_no_swap, mem_pic_no_memory), kind_name);

TEST_F(mem_pic_test, get_row_of_a_lost_swap_file_returns_100)
{
    mem_pic* picture = mem_pic_save(0, 0, 4, 2, mem_pic_no_memory);
    ASSERT_NE(picture, nullptr);
    // Also proves that the picture was kept in the first swap file, since removing a file that
    // does not exist would fail.
    ASSERT_EQ(std::remove(swap_name(0).c_str()), 0);
    // Cleared so that the code checked below can only come from this fetch.
    mem_pic_error = 0;
    EXPECT_EQ(mem_pic_get_row(picture, 0, 0, 4, mem_pic_opaque), FILE_OPEN_ERROR);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
    mem_pic_free(picture);
}

// Copies between a source of one kind and a destination of another, checked against a model.
class copy_test : public mem_pic_test, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // The pattern must be on the screen before the source is saved from it. The destination comes
    // from (200, 200), below the painted rows, so copied pattern pixels stand out in it.
    void SetUp() override
    {
        mem_pic_test::SetUp();
        paint_source_area();
        source = mem_pic_save(0, 0, 30, 10, std::get<0>(GetParam()));
        destination = mem_pic_save(200, 200, 20, 8, std::get<1>(GetParam()));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(destination, nullptr);
        tool_state.back_color = transparent;
    }
    // Runs in the reverse order of SetUp: the pictures are freed before the base fixture is taken
    // down.
    void TearDown() override
    {
        mem_pic_free(source);
        mem_pic_free(destination);
        mem_pic_test::TearDown();
    }

    // What the destination holds after copying (sx, sy, w, h) to (dx, dy): only pixels that
    // lie inside both pictures move.
    pixels model(const pixels& from, const pixels& to, int sx, int sy, int dx, int dy, int w, int h, bool merge) const
    {
        // Works on the snapshots passed in, not on the live pictures, so the copy under test
        // cannot influence its own expected result.
        pixels result = to;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int fx = sx + i, fy = sy + j, tx = dx + i, ty = dy + j;
                if (fx < 0 || fy < 0 || fx >= source->width || fy >= source->height)
                    continue;
                if (tx < 0 || ty < 0 || tx >= destination->width || ty >= destination->height)
                    continue;
                // Each picture is indexed with its own width, 30 for the source and 20 for the
                // destination.
                const std::uint8_t v = from[fy * source->width + fx];
                if (!merge || v != transparent)
                    result[ty * destination->width + tx] = v;
            }
        return result;
    }

    mem_pic* source = nullptr;
    mem_pic* destination = nullptr;
};

TEST_P(copy_test, opaque_and_transparent_copies_follow_print_mode)
{
    const pixels from = content(source);
    const pixels to = content(destination);

    tool_state.print_mode = 2;  // transparent copies behave as opaque ones
    EXPECT_EQ(mem_pic_copy(source, 3, 2, destination, 4, 1, 9, 5, mem_pic_transparent), 0);
    EXPECT_EQ(content(destination), model(from, to, 3, 2, 4, 1, 9, 5, false));

    tool_state.print_mode = 1;
    // A new snapshot is needed because the first copy changed the destination, and a merging copy
    // keeps some of its pixels.
    const pixels before = content(destination);
    EXPECT_EQ(mem_pic_copy(source, 10, 0, destination, 0, 3, 12, 4, mem_pic_transparent), 0);
    EXPECT_EQ(content(destination), model(from, before, 10, 0, 0, 3, 12, 4, true));

    const pixels again = content(destination);
    EXPECT_EQ(mem_pic_copy(source, 0, 5, destination, 6, 0, 7, 3, mem_pic_opaque), 0);
    EXPECT_EQ(content(destination), model(from, again, 0, 5, 6, 0, 7, 3, false));
}

TEST_P(copy_test, rectangles_reaching_outside_either_picture_are_clipped)
{
    const pixels from = content(source);
    struct rect {
        int sx, sy, dx, dy, w, h;
    };
    // The first rectangle keeps 5 x 3 pixels at the source's edge, the second 5 x 3 at the
    // destination's. From (-4, -2), 6 x 4 pixels remain and land at (4, 2), so clipping at the
    // left or top shifts the target too. The last two lie wholly outside one picture and must
    // change nothing.
    for (const rect r : {rect{25, 7, 0, 0, 20, 20}, rect{0, 0, 15, 5, 20, 20}, rect{-4, -2, 0, 0, 10, 6},
                         rect{0, 0, -3, -5, 10, 8}, rect{2, 3, 30, 0, 5, 5}, rect{40, 0, 0, 0, 5, 5}}) {
        // The destination is carried from one rectangle to the next, so each starts from what the
        // previous one left.
        const pixels before = content(destination);
        EXPECT_EQ(mem_pic_copy(source, r.sx, r.sy, destination, r.dx, r.dy, r.w, r.h, mem_pic_opaque), 0);
        EXPECT_EQ(content(destination), model(from, before, r.sx, r.sy, r.dx, r.dy, r.w, r.h, false))
            << r.sx << "," << r.sy << " -> " << r.dx << "," << r.dy << " " << r.w << "x" << r.h;
    }
    // For this kind, data is the name of the swap file. Its size must still be 20 * 8 = 160 bytes,
    // one per pixel; a write past the last row would have lengthened it.
    if (destination->kind == HD_SPEICHER) {
        EXPECT_EQ(fs::file_size(static_cast<const char*>(destination->data)), 160u);
    }
}

// Runs each test with all four pairings of memory and swap file, named for example memory_to_swap.
INSTANTIATE_TEST_SUITE_P(kinds, copy_test,
                         ::testing::Combine(::testing::Values(mem_pic_no_swap, mem_pic_no_memory),
                                            ::testing::Values(mem_pic_no_swap, mem_pic_no_memory)),
                         [](const auto& info) {
                             auto name = [](int f) { return f == mem_pic_no_memory ? "swap" : "memory"; };
                             return std::string(name(std::get<0>(info.param))) + "_to_" + name(std::get<1>(info.param));
                         });

TEST_P(mem_pic_kind_test, copy_refuses_rows_of_2048_and_takes_2047)
{
    mem_pic* wide = mem_pic_save(0, 0, 2048, 2, flags());
    mem_pic* target = mem_pic_save(0, 10, 2048, 2, flags());
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(target, nullptr);
    const pixels before = content(target);
    // A row of 2048 pixels is refused with 1 before anything is written.
    EXPECT_EQ(mem_pic_copy(wide, 0, 0, target, 0, 0, 2048, 2, mem_pic_opaque), 1);
    EXPECT_EQ(content(target), before);
    EXPECT_EQ(mem_pic_copy(wide, 0, 0, target, 0, 0, 2047, 2, mem_pic_opaque), 0);
    pixels expected = content(wide);
    // The copy of 2047 columns leaves the last column of both rows as it was, at the indices 2047
    // and 2 * 2048 - 1 = 4095.
    expected[2047] = before[2047];
    expected[4095] = before[4095];
    EXPECT_EQ(content(target), expected);
    mem_pic_free(wide);
    mem_pic_free(target);
}

TEST_P(mem_pic_kind_test, copy_within_one_picture_overlapping_downwards)
{
    mem_pic* picture = mem_pic_save(0, 0, 6, 5, flags());
    ASSERT_NE(picture, nullptr);
    const pixels before = content(picture);
    // The target overlaps the source one pixel further right and down. Copying row by row from the
    // top would read rows it had already overwritten, so the picture must come out as if read
    // whole first.
    EXPECT_EQ(mem_pic_copy(picture, 0, 0, picture, 1, 1, 5, 4, mem_pic_opaque), 0);
    pixels expected = before;
    // For example, pixel (1, 1), index 7, takes the old pixel (0, 0). Row 0 and column 0 stay.
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 6; ++x)
            expected[y * 6 + x] = before[(y - 1) * 6 + (x - 1)];
    EXPECT_EQ(content(picture), expected);
    mem_pic_free(picture);
}

TEST_F(mem_pic_test, copy_into_a_lost_swap_file_copies_nothing)
{
    mem_pic* source = mem_pic_save(0, 0, 4, 4, mem_pic_no_swap);
    mem_pic* target = mem_pic_save(0, 0, 4, 4, mem_pic_no_memory);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    // The source lives in memory and takes no swap file, so the first name belongs to the target.
    ASSERT_EQ(std::remove(swap_name(0).c_str()), 0);
    mem_pic_error = 0;
    // The result is 0 although nothing was copied; only mem_pic_error tells the caller about the
    // failure.
    EXPECT_EQ(mem_pic_copy(source, 0, 0, target, 0, 0, 4, 4, mem_pic_opaque), 0);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
    // The copy must not create the file anew, which would leave one holding only part of the
    // picture.
    EXPECT_FALSE(fs::exists(swap_name(0)));
    mem_pic_free(source);
    mem_pic_free(target);
}

// (x, y) is the corner of the source and (dx, dy) that of the target. what becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct screen_copy_case {
    const char* what;
    int x, y, w, h, dx, dy;
};

class screen_copy_test : public mem_pic_test, public ::testing::WithParamInterface<screen_copy_case> {};

// The screen after the copy equals a model that moves every pixel whose source and target lie
// on the screen, reading all sources before writing.
TEST_P(screen_copy_test, copies_as_if_read_whole_first)
{
    const screen_copy_case& c = GetParam();
    const pixels before = screen_rect(0, 0, 640, 480);
    pixels expected = before;
    for (int j = 0; j < c.h; ++j)
        for (int i = 0; i < c.w && i < 2048; ++i) {
            const int fx = c.x + i, fy = c.y + j, tx = c.dx + i, ty = c.dy + j;
            if (fx < 0 || fy < 0 || fx >= 640 || fy >= 480 || tx < 0 || ty < 0 || tx >= 640 || ty >= 480)
                continue;
            // Reads from the snapshot, never from expected, which is what makes overlapping
            // rectangles come out as if read whole first.
            expected[ty * 640 + tx] = before[fy * 640 + fx];
        }
    EXPECT_EQ(screen_copy(c.x, c.y, c.w, c.h, c.dx, c.dy), 0);
    EXPECT_EQ(screen_rect(0, 0, 640, 480), expected);
    // Each hiding of the cursor during the copy must have been undone by the time it returns.
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
}

// Moving down by one row needs the rows taken from the bottom and moving up needs them from the
// top; a fixed order would repeat one row in one of the two. Moving right by three overlaps within
// each row. The corner cases are clipped: of the 100 x 20 source at (600, 470), 40 x 10 pixels
// remain, and the source at (-10, -5) delivers 20 x 25 pixels that land at (110, 105).
INSTANTIATE_TEST_SUITE_P(
    rectangles, screen_copy_test,
    ::testing::Values(screen_copy_case{"one_row_down", 10, 10, 50, 20, 10, 11},
                      screen_copy_case{"one_row_up", 10, 10, 50, 20, 10, 9},
                      screen_copy_case{"right_by_three", 10, 10, 50, 20, 13, 10},
                      screen_copy_case{"source_off_the_corner", 600, 470, 100, 20, 0, 0},
                      screen_copy_case{"target_off_the_corner", 0, 0, 50, 50, 620, 460},
                      screen_copy_case{"negative_source", -10, -5, 30, 30, 100, 100},
                      screen_copy_case{"negative_target", 100, 100, 30, 30, -10, -5},
                      screen_copy_case{"wider_than_the_screen", 0, 0, 5000, 3, 0, 1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
