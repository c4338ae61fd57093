// Memory pictures in memory and in swap files: save, draw, grab, clone, free, the fallback
// flags, swap-file names and the screen background.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "tests/tool/picture/mem_pic/mem_pic_fixture.h"
#include "tool/core/error_codes.h"

namespace fs = std::filesystem;

namespace {

// Saves rectangles of the patterned fixture screen, then draws, grabs, clones or frees them and
// compares the outcome with pattern_at or with the screen read back. Parameterised tests run one
// body for both storage kinds, and content() hides whether the pixels lie in a block or in a file.
// Failures are provoked from outside: swap files are removed or their names occupied, start_dir is
// changed, or mem_pic_state.allocate is replaced. mem_pic_error keeps its last value, so tests
// that check it repeatedly clear it in between.
TEST_P(mem_pic_kind_test, saved_rectangle_draws_back_identically)
{
    mem_pic* picture = mem_pic_save(10, 20, 33, 7, flags());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, kind());
    EXPECT_EQ(picture->width, 33);
    EXPECT_EQ(picture->height, 7);
    EXPECT_EQ(content(picture), screen_rect(10, 20, 33, 7));
    // The save leaves the width of its rows behind in the shared tool state.
    EXPECT_EQ(tool_state.row_length, 33);

    EXPECT_EQ(mem_pic_put(picture, 300, 400), 0);
    EXPECT_EQ(screen_rect(300, 400, 33, 7), screen_rect(10, 20, 33, 7));
    // The picture covers columns 300 to 332, so 333 is the first one that must keep its pattern.
    EXPECT_EQ(screen_driver.get_pixel_raw(333, 400) & 0xFF, pattern_at(333, 400));  // right of it untouched
    // Any hiding of the cursor during the drawing must have been undone by the time the call
    // returns.
    EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
    // The shared row pointer ends up differently by kind: null after drawing from a swap file,
    // row_buffer after drawing from memory.
    EXPECT_EQ(tool_state.row_data, kind() == HD_SPEICHER ? nullptr : row_buffer);
    mem_pic_free(picture);
}

TEST_P(mem_pic_kind_test, rectangle_reaching_off_the_screen_saves_zeros_there_and_draws_clipped)
{
    // Only 10 of the 20 columns and 5 of the 10 rows exist on the screen, yet the picture keeps
    // its full size of 200 bytes.
    mem_pic* picture = mem_pic_save(630, 475, 20, 10, flags());
    ASSERT_NE(picture, nullptr);
    const pixels saved = content(picture);
    ASSERT_EQ(saved.size(), 200u);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(saved[j * 20 + i], (630 + i < 640 && 475 + j < 480) ? pattern_at(630 + i, 475 + j) : 0)
                << i << "," << j;

    // Picture pixel (5, 3) lands on screen pixel (0, 0), so the loops below start at column 5 and
    // row 3.
    mem_pic_put(picture, -5, -3);  // only the part on the screen is drawn
    for (int j = 3; j < 10; ++j)
        for (int i = 5; i < 20; ++i)
            ASSERT_EQ(screen_driver.get_pixel_raw(i - 5, j - 3) & 0xFF, saved[j * 20 + i]);
    mem_pic_free(picture);
}

TEST_P(mem_pic_kind_test, transparent_drawing_keeps_screen_pixels_under_back_color)
{
    fill_screen(0, 0, 4, 1, 0);
    screen_driver.set_pixel_raw(1, 0, 9);
    mem_pic* picture = mem_pic_save(0, 0, 4, 1, flags());  // 0 9 0 0
    ASSERT_NE(picture, nullptr);
    // In mode 1 pixels equal to back_color are skipped, so only the 9 is drawn; mode 2 further
    // down copies the zeros too. The pattern at the three skipped places is 243, 6 and 13, never
    // 0, so a wrongly drawn zero would show.
    tool_state.print_mode = 1;
    tool_state.back_color = 0;
    mem_pic_put(picture, 100, 100);
    EXPECT_EQ(screen_rect(100, 100, 4, 1), (pixels{pattern_at(100, 100), 9, pattern_at(102, 100), pattern_at(103, 100)}));
    tool_state.print_mode = 2;
    mem_pic_put(picture, 100, 100);
    EXPECT_EQ(screen_rect(100, 100, 4, 1), (pixels{0, 9, 0, 0}));
    mem_pic_free(picture);
}

// The expected rectangle is written out by hand instead of computed, so the test does not repeat
// the clipping it checks. A drawn_w of 0 means that nothing may be drawn.
struct part_case {
    const char* what;
    int sx, sy, w, h;
    // The drawn rectangle: where on the screen, and which picture part it shows.
    int drawn_x, drawn_y, from_x, from_y, drawn_w, drawn_h;
};

class put_part_test : public mem_pic_test,
                      public ::testing::WithParamInterface<std::tuple<int, part_case>> {};

TEST_P(put_part_test, draws_the_part_inside_the_picture)
{
    const auto& [flags, c] = GetParam();
    // Saved from the screen origin, so picture pixel (px, py) is simply pattern_at(px, py). The
    // largest value in it is 9 * 7 + 5 * 13 = 128, so the filler 250 below cannot be mistaken for
    // a picture pixel.
    mem_pic* picture = mem_pic_save(0, 0, 10, 6, flags);  // pattern_at over 10 x 6
    ASSERT_NE(picture, nullptr);
    fill_screen(200, 200, 40, 40, 250);
    // The result is 0 even for parts that miss the picture altogether.
    EXPECT_EQ(mem_pic_put_part(picture, 210, 210, c.sx, c.sy, c.w, c.h), 0);
    for (int y = 200; y < 240; ++y)
        for (int x = 200; x < 240; ++x) {
            // Position inside the expected rectangle. For negative_sx the first three of six
            // columns lie left of the picture, so drawing starts at x 213; screen column 214 gives
            // px 1 and must show picture column 1.
            const int px = x - c.drawn_x, py = y - c.drawn_y;
            const bool inside = px >= 0 && py >= 0 && px < c.drawn_w && py < c.drawn_h;
            const int expected = inside ? pattern_at(c.from_x + px, c.from_y + py) : 250;
            ASSERT_EQ(screen_driver.get_pixel_raw(x, y) & 0xFF, expected) << c.what << " at " << x << "," << y;
        }
    mem_pic_free(picture);
}

// Nine parts in two storage kinds give 18 tests. The picture is 10 x 6, so past_right_edge keeps
// 10 - 6 = 4 columns and past_bottom 6 - 4 = 2 rows, while wholly_left ends at column -3 and draws
// nothing.
INSTANTIATE_TEST_SUITE_P(
    parts, put_part_test,
    ::testing::Combine(::testing::Values(mem_pic_no_swap, mem_pic_no_memory),
                       ::testing::Values(part_case{"inside", 2, 1, 5, 3, 210, 210, 2, 1, 5, 3},
                                         part_case{"past_right_edge", 6, 0, 9, 2, 210, 210, 6, 0, 4, 2},
                                         part_case{"past_bottom", 0, 4, 3, 9, 210, 210, 0, 4, 3, 2},
                                         part_case{"sx_equal_width", 10, 0, 5, 5, 0, 0, 0, 0, 0, 0},
                                         part_case{"sx_beyond_width", 11, 0, 5, 5, 0, 0, 0, 0, 0, 0},
                                         part_case{"sy_beyond_height", 0, 7, 5, 5, 0, 0, 0, 0, 0, 0},
                                         part_case{"negative_sx", -3, 0, 6, 2, 213, 210, 0, 0, 3, 2},
                                         part_case{"negative_sy", 1, -2, 2, 5, 210, 212, 1, 0, 2, 3},
                                         part_case{"wholly_left", -8, 0, 5, 5, 0, 0, 0, 0, 0, 0})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == mem_pic_no_memory ? "swap_" : "memory_") +
               std::get<1>(info.param).what;
    });

TEST_P(mem_pic_kind_test, grab_stores_only_what_lies_on_the_screen_and_in_the_picture)
{
    // 77 marks picture pixels that a grab has not touched; none of the values grabbed below equals
    // it.
    fill_screen(0, 0, 8, 8, 77);
    mem_pic* picture = mem_pic_save(0, 0, 8, 8, flags());  // all 77
    ASSERT_NE(picture, nullptr);
    // Screen (636, 100, 10, 4) into the picture at (3, 6): columns 636..639 exist on the screen,
    // picture columns 3..7 and rows 6..7 exist in the picture.
    EXPECT_EQ(mem_pic_grab(636, 100, 10, 4, 3, 6, picture), 0);
    const pixels got = content(picture);
    ASSERT_EQ(got.size(), 64u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Four screen columns fill picture columns 3 to 6, and column 7 keeps its 77 although
            // it belongs to the picture. Picture pixel (3, 6) comes from screen (636, 100).
            const bool stored = y >= 6 && x >= 3 && x < 7;
            ASSERT_EQ(got[y * 8 + x], stored ? pattern_at(636 + x - 3, 100 + y - 6) : 77) << x << "," << y;
        }
    // Negative picture offsets cut the rectangle's top-left part.
    EXPECT_EQ(mem_pic_grab(50, 60, 4, 4, -2, -3, picture), 0);
    const pixels again = content(picture);
    // Two columns and three rows are cut from the 4 x 4 rectangle, which leaves two pixels in one
    // row. Index 2 is the next column and index 8 the next row, and both must still be 77.
    EXPECT_EQ(again[0], pattern_at(52, 63));
    EXPECT_EQ(again[1], pattern_at(53, 63));
    EXPECT_EQ(again[2], 77);
    EXPECT_EQ(again[8], 77);
    mem_pic_free(picture);
}

TEST_P(mem_pic_kind_test, clone_has_the_same_pixels_in_its_own_place)
{
    mem_pic* picture = mem_pic_save(5, 5, 40, 30, flags());
    ASSERT_NE(picture, nullptr);
    mem_pic* copy = mem_pic_clone(picture);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, picture->kind);
    EXPECT_EQ(copy->width, 40);
    EXPECT_EQ(copy->height, 30);
    EXPECT_NE(copy->data, picture->data);
    EXPECT_EQ(content(copy), content(picture));
    if (kind() == HD_SPEICHER) {
        // The original still holds number 0, so the copy's own file gets number 1.
        EXPECT_STREQ(static_cast<const char*>(copy->data), swap_name(1).c_str());
    }
    mem_pic_free(picture);
    mem_pic_free(copy);
}

// The five mem_pic_kind_test bodies each run once per kind.
INSTANTIATE_TEST_SUITE_P(kinds, mem_pic_kind_test, ::testing::Values(mem_pic_no_swap, mem_pic_no_memory), kind_name);

TEST_F(mem_pic_test, clone_refuses_what_holds_no_pixels)
{
    EXPECT_EQ(mem_pic_clone(nullptr), nullptr);
    EXPECT_EQ(mem_pic_error, 1);
    std::uint8_t byte = 0;
    // These records live on the stack and point at a local byte, so they must not go to
    // mem_pic_free.
    mem_pic empty{0, 5, SPEICHER, &byte};
    mem_pic_error = 0;
    EXPECT_EQ(mem_pic_clone(&empty), nullptr);
    EXPECT_EQ(mem_pic_error, 1);
    // The size is valid here; only the kind, which is neither SPEICHER nor HD_SPEICHER, makes the
    // clone refuse.
    mem_pic odd{1, 1, 7, &byte};
    mem_pic_error = 0;
    EXPECT_EQ(mem_pic_clone(&odd), nullptr);
    EXPECT_EQ(mem_pic_error, 1);
}

TEST_F(mem_pic_test, clone_of_a_lost_swap_file_leaves_no_file_behind)
{
    // The path names a file that was never created. The record is built by hand, so the test
    // releases it by hand too: free for the strdup, delete for the new.
    char* lost_path = strdup(dir.file("lost.swp").c_str());
    mem_pic* picture = new mem_pic{4, 4, HD_SPEICHER, lost_path};
    EXPECT_EQ(mem_pic_clone(picture), nullptr);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    std::free(lost_path);
    delete picture;
}

TEST_F(mem_pic_test, swap_files_are_numbered_from_zero_and_deleted_by_free)
{
    mem_pic* first = mem_pic_save(0, 0, 2, 2, mem_pic_no_memory);
    mem_pic* second = mem_pic_save(0, 0, 2, 2, mem_pic_no_memory);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(static_cast<const char*>(first->data), swap_name(0).c_str());
    EXPECT_STREQ(static_cast<const char*>(second->data), swap_name(1).c_str());
    // Free takes the caller's pointer by reference and sets it to null, so the file name has to be
    // checked through swap_name afterwards.
    EXPECT_EQ(mem_pic_free(first), 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(fs::exists(swap_name(0)));
    // The search starts from 00000 again.
    mem_pic* third = mem_pic_save(0, 0, 2, 2, mem_pic_no_memory);
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(static_cast<const char*>(third->data), swap_name(0).c_str());
    mem_pic_free(second);
    mem_pic_free(third);
    EXPECT_TRUE(fs::is_empty(dir.path()));

    mem_pic* none = nullptr;
    // A null picture counts as freed and gives the same result 1.
    EXPECT_EQ(mem_pic_free(none), 1);
}

TEST_F(mem_pic_test, swap_numbers_carry_and_existing_files_are_never_taken_over)
{
    // Each file holds its own number as its single byte, so overwriting or truncating any of them
    // would show.
    for (int n = 0; n < 10; ++n)
        write_bytes(swap_name(n), {static_cast<std::uint8_t>(n)});
    // A search that tests for existence by opening for reading would take this name for free.
    ASSERT_EQ(chmod(swap_name(3).c_str(), 0), 0);  // exists but (for others than root) unreadable
    mem_pic* picture = mem_pic_save(0, 0, 3, 3, mem_pic_no_memory);
    ASSERT_NE(picture, nullptr);
    // Numbers 0 to 9 are taken, so the search must carry into the tens digit: tmp00009 is followed
    // by tmp00010.
    EXPECT_STREQ(static_cast<const char*>(picture->data), swap_name(10).c_str());
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(read_bytes(swap_name(n)), pixels{static_cast<std::uint8_t>(n)}) << n;
    mem_pic_free(picture);
}

TEST_F(mem_pic_test, swap_file_that_cannot_be_created_fails_with_100)
{
    // The directory does not exist, so no name in it can be created, whatever its number.
    work_buffers.start_dir = dir.file("no_such_directory");
    EXPECT_EQ(mem_pic_save(0, 0, 2, 2, mem_pic_no_memory), nullptr);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
}

TEST_F(mem_pic_test, all_swap_names_taken_fails_with_100)
{
    // Occupies every number the search can try, so it has to give up with an error. The
    // descriptors are closed at once because only the names matter and a process may hold only so
    // many files open.
    for (int n = 0; n < swap_name_count; ++n) {
        const int fd = ::open(swap_name(n).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << n << " " << std::strerror(errno);
        ::close(fd);
    }
    EXPECT_EQ(mem_pic_save(0, 0, 2, 2, mem_pic_no_memory), nullptr);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
}

TEST_F(mem_pic_test, empty_start_dir_puts_swap_files_in_the_current_directory)
{
    // The current directory belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    work_buffers.start_dir.clear();
    mem_pic* picture = mem_pic_save(0, 0, 2, 2, mem_pic_no_memory);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(fs::exists(swap_name(0)));
    mem_pic_free(picture);
    fs::current_path(saved);
}

// Fails every allocation of more than 64 bytes: records and paths succeed, pixel blocks fail.
void* small_blocks_only(std::size_t size)
{
    return size > 64 ? nullptr : std::malloc(size);
}

// Refuses even the small picture record, so falling back to a swap file cannot help either.
void* nothing(std::size_t)
{
    return nullptr;
}

// A null allocate leaves the normal allocation in place.
struct flags_case {
    int flags;
    void* (*allocate)(std::size_t);
    int kind;   // -1: no picture
    int error;  // mem_pic_error afterwards when no picture
};

class mem_pic_flags_test : public mem_pic_test, public ::testing::WithParamInterface<flags_case> {};

TEST_P(mem_pic_flags_test, memory_first_then_swap_file_as_the_flags_allow)
{
    const flags_case& c = GetParam();
    mem_pic_state.allocate = c.allocate;
    // 100 x 2 pixels are 200 bytes, above the 64 that small_blocks_only grants, so there the pixel
    // block fails and the record does not.
    mem_pic* picture = mem_pic_save(0, 0, 100, 2, c.flags);
    // Put back before any check, so that the early return below cannot leave the failing allocator
    // installed.
    mem_pic_state.allocate = nullptr;
    if (c.kind < 0) {
        EXPECT_EQ(picture, nullptr);
        EXPECT_EQ(mem_pic_error, c.error);
        EXPECT_TRUE(fs::is_empty(dir.path()));
        return;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, c.kind);
    EXPECT_EQ(content(picture), screen_rect(0, 0, 100, 2));
    mem_pic_free(picture);
}

// Flags 0 try memory and then the swap file, 1 allows only the swap file, 2 only memory, and 3
// neither. When no place is left, the error is the one for missing memory, even if nothing was
// allocated.
INSTANTIATE_TEST_SUITE_P(flags, mem_pic_flags_test,
                         ::testing::Values(flags_case{0, nullptr, SPEICHER, 0},
                                           flags_case{0, small_blocks_only, HD_SPEICHER, 0},
                                           flags_case{1, nullptr, HD_SPEICHER, 0},
                                           flags_case{2, nullptr, SPEICHER, 0},
                                           flags_case{2, small_blocks_only, -1, GENERIC_MEMORY_NOT_AVAILABLE},
                                           flags_case{0, nothing, -1, GENERIC_MEMORY_NOT_AVAILABLE},
                                           flags_case{3, nullptr, -1, GENERIC_MEMORY_NOT_AVAILABLE}));

TEST_F(mem_pic_test, save_refuses_sizes_without_pixels_or_wider_than_the_row_buffer)
{
    // Zero and negative sizes are refused, and so is width 2049, one above the limit; 2048 itself
    // is accepted below.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{2049, 1}}) {
        mem_pic_error = 0;
        EXPECT_EQ(mem_pic_save(0, 0, w, h, 0), nullptr) << w << "x" << h;
        EXPECT_EQ(mem_pic_error, 1);
    }
    mem_pic* widest = mem_pic_save(0, 0, 2048, 1, 0);
    ASSERT_NE(widest, nullptr);
    mem_pic_free(widest);
}

TEST_F(mem_pic_test, lost_swap_file_draws_and_stores_nothing)
{
    mem_pic* picture = mem_pic_save(0, 0, 4, 4, mem_pic_no_memory);
    ASSERT_NE(picture, nullptr);
    // The file vanishes while the record still names it, so the loss only shows when drawing or
    // grabbing opens it.
    ASSERT_EQ(std::remove(swap_name(0).c_str()), 0);
    fill_screen(100, 100, 4, 4, 3);
    mem_pic_error = 0;
    mem_pic_put(picture, 100, 100);
    // The loss is reported through mem_pic_error; the screen must keep the filler 3 instead of
    // showing zeros or stale row data.
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
    EXPECT_EQ(screen_rect(100, 100, 4, 4), pixels(16, 3));
    mem_pic_error = 0;
    mem_pic_grab(0, 0, 4, 4, 0, 0, picture);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
    EXPECT_FALSE(fs::exists(swap_name(0)));  // not made again by the grab
    mem_pic_free(picture);
}

TEST_F(mem_pic_test, background_save_and_restore)
{
    // Nothing has been saved yet, so there is nothing to restore.
    EXPECT_EQ(background_restore(), GENERIC_NO_BACKGROUND);
    EXPECT_EQ(background_save(0), 0);
    ASSERT_NE(background_pic, nullptr);
    EXPECT_EQ(background_pic->width, 640);
    EXPECT_EQ(background_pic->height, 480);
    const pixels before = screen_rect(0, 0, 640, 480);

    fill_screen(0, 0, 640, 480, 1);
    // This reports success without saving: had it taken the screen of now, the restore would bring
    // back ones instead of the pattern.
    EXPECT_EQ(background_save(0), 0);  // kept: not forced
    EXPECT_EQ(background_restore(), 0);
    EXPECT_EQ(screen_rect(0, 0, 640, 480), before);

    fill_screen(0, 0, 640, 480, 1);
    EXPECT_EQ(background_save(1), 0);  // forced: the screen of now
    fill_screen(0, 0, 640, 480, 2);
    // The forced save replaced the pattern with ones, and the twos were drawn after it, so ones
    // must return.
    EXPECT_EQ(background_restore(), 0);
    EXPECT_EQ(screen_rect(0, 0, 640, 480), pixels(640 * 480, 1));
}

TEST_F(mem_pic_test, background_save_failure_ends_the_toolkit)
{
    // The block runs in a child process, so the allocator and log path set in it do not reach this
    // one. An exit status keeps only its low 8 bits, hence the mask on the expected code.
    EXPECT_EXIT(
        {
            diagnostics.log_path = dir.file("tool_log.txt");
            mem_pic_state.allocate = nothing;
            background_save(1);
        },
        ::testing::ExitedWithCode(GENERIC_MEMORY_NOT_AVAILABLE & 0xFF), "");
}

}  // namespace
