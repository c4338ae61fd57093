// Palette files: the "col" layout byte for byte, the start index, round trips, refusals that
// leave the palette alone, and the fatal exit for counts that run past entry 255.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/screen/screen_fixture.h"
#include "tool/core/error_codes.h"
#include "tool/screen/palette_files.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Every test starts from a known palette, loaded through set_palette_range and kept in original,
// and from a temporary directory of its own. The tests then save or load files there and compare
// palette_store and the emulated DAC with original.
class palette_files_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        ASSERT_TRUE(dir.made());
        // Entry i is (i % 64, (i * 3) % 64, 63 - i % 64): every entry differs from its neighbours.
        std::uint8_t rgb[3 * 256];
        // Three bytes per entry, each component within the DAC's 6 bits, 0 to 63. Entry 70, for
        // example, is (6, 18, 57).
        for (int i = 0; i < 256; ++i) {
            rgb[3 * i] = static_cast<std::uint8_t>(i % 64);
            rgb[3 * i + 1] = static_cast<std::uint8_t>((i * 3) % 64);
            rgb[3 * i + 2] = static_cast<std::uint8_t>(63 - i % 64);
        }
        set_palette_range(0, 256, rgb);
        std::memcpy(original, palette_store, sizeof original);
    }

    std::string file(const char* name) const { return dir.file(name); }

    // Whether palette_store, and the DAC, still hold the palette set up above.
    bool palette_unchanged() const
    {
        if (std::memcmp(palette_store, original, sizeof original) != 0)
            return false;
        // The DAC is compared as well, since a load that restored only the store would leave other
        // colours on the screen.
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                if (vbe_platform_counters().dac[i][c] != original[3 * i + c])
                    return false;
        return true;
    }

    // The directory is made the current one, so the relative console.txt written by capture_child
    // is the file that file("console.txt") names.
    temp_dir dir{"tarnov_palette", temp_dir::make_current};
    std::uint8_t original[3 * 256] = {};
};

// Builds a file image: the letters "col", the count with its low byte first, then the entries at
// three bytes each. The count is not checked against the entries, which lets the refusal cases
// promise more than they hold.
bytes col_file(std::uint16_t count, const bytes& entries)
{
    bytes b(5 + entries.size());
    b[0] = 'c';
    b[1] = 'o';
    b[2] = 'l';
    b[3] = static_cast<std::uint8_t>(count & 0xFF);
    b[4] = static_cast<std::uint8_t>(count >> 8);
    std::copy(entries.begin(), entries.end(), b.begin() + 5);
    return b;
}

TEST_F(palette_files_test, save_writes_col_the_count_and_the_entries_from_start_on)
{
    ASSERT_EQ(save_palette(16, 16, file("p.col").c_str()), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    // Entry 16 starts at byte 3 * 16 = 48, and 16 entries end before byte 96. With the 5 bytes of
    // header this makes 53.
    const bytes expected = col_file(16, bytes(original + 48, original + 96));
    EXPECT_EQ(read_bytes(file("p.col")), expected);
    EXPECT_EQ(expected.size(), 53u);

    // Loading at 0 puts the same entries at 0 ... 15 and reloads the DAC.
    tool_state.last_error = 7;
    const int loads = vbe_platform_counters().palette_loads;
    ASSERT_EQ(load_palette(0, file("p.col").c_str()), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads + 1);
    EXPECT_EQ(std::memcmp(palette_store, original + 48, 48), 0);
    // Entries 16 to 255, 240 of them, are not in the file and must keep their values.
    EXPECT_EQ(std::memcmp(palette_store + 48, original + 48, 3 * 240), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(vbe_platform_counters().dac[i][0], original[48 + 3 * i]) << i;
}

TEST_F(palette_files_test, whole_palette_round_trips_with_a_little_endian_count)
{
    ASSERT_EQ(save_palette(0, 256, file("all.col").c_str()), 0);
    const bytes saved = read_bytes(file("all.col"));
    ASSERT_EQ(saved.size(), 5u + 768u);
    // 256 is 0x0100, so the low byte 0x00 comes first and 0x01 second. A count kept in one byte
    // would read as 0.
    EXPECT_EQ(saved[3], 0x00);
    EXPECT_EQ(saved[4], 0x01);

    const std::uint8_t zero[768] = {};
    // Blanks the palette, so that every entry compared afterwards has to come from the file.
    set_palette_range(0, 256, zero);
    ASSERT_EQ(load_palette(0, file("all.col").c_str()), 0);
    EXPECT_TRUE(palette_unchanged());
}

TEST_F(palette_files_test, load_places_the_entries_at_the_start_index)
{
    const bytes entries{1, 2, 3, 4, 5, 6, 7, 8, 9};
    write_bytes(file("three.col"), col_file(3, entries));
    // Entries 253, 254 and 255 are the last three, so this load ends exactly at the end of the
    // palette: 253 + 3 = 256.
    ASSERT_EQ(load_palette(253, file("three.col").c_str()), 0);
    EXPECT_EQ(bytes(palette_store + 3 * 253, palette_store + 768), entries);
    EXPECT_EQ(std::memcmp(palette_store, original, 3 * 253), 0);
    EXPECT_EQ(vbe_platform_counters().dac[255][2], 9);
}

TEST_F(palette_files_test, count_zero_is_accepted_and_reloads_the_palette_unchanged)
{
    write_bytes(file("empty.col"), col_file(0, {}));
    const int loads = vbe_platform_counters().palette_loads;
    tool_state.last_error = 3;
    // Start 256 is one past the last entry, yet with no entries to place nothing runs over the
    // end. The load still counts as a success: it clears last_error and reloads the DAC.
    EXPECT_EQ(load_palette(256, file("empty.col").c_str()), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads + 1);
    EXPECT_TRUE(palette_unchanged());
}

struct refusal_case {
    const char* label;
    bytes content;  // empty: the file does not exist
};

class palette_file_refusals : public palette_files_test,
                              public ::testing::WithParamInterface<refusal_case> {};

TEST_P(palette_file_refusals, give_100_and_leave_the_palette_alone)
{
    const refusal_case& c = GetParam();
    if (!c.content.empty())
        write_bytes(file("bad.col"), c.content);
    // A refused file must not even cause a reload of the DAC, so the load has to check the whole
    // file before it changes the palette.
    const int loads = vbe_platform_counters().palette_loads;
    EXPECT_EQ(load_palette(0, file("bad.col").c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.last_error, FILE_OPEN_ERROR);
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads);
    EXPECT_TRUE(palette_unchanged());
}

// Each file breaks one thing. The upper case one is otherwise complete, with a count of 1 and one
// entry; the last one counts 2 entries, 6 bytes, but holds 5.
INSTANTIATE_TEST_SUITE_P(
    files, palette_file_refusals,
    ::testing::Values(refusal_case{"missing", {}},
                      refusal_case{"upper_case_magic", {'C', 'O', 'L', 1, 0, 1, 2, 3}},
                      refusal_case{"two_letters", {'c', 'o'}},
                      refusal_case{"magic_without_count", {'c', 'o', 'l', 1}},
                      // Two entries of the four counted: nothing may come from a stale buffer.
                      refusal_case{"shorter_than_count", col_file(4, {1, 2, 3, 4, 5, 6})},
                      refusal_case{"last_entry_cut", col_file(2, {1, 2, 3, 4, 5})}),
    [](const ::testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.label); });

TEST_F(palette_files_test, a_failed_load_after_a_good_one_takes_nothing_from_it)
{
    write_bytes(file("good.col"), col_file(4, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    // Counts four entries, 12 bytes, but holds one. If the reader kept the good file's bytes in a
    // buffer, the other nine could come from there and make the file look whole.
    write_bytes(file("short.col"), col_file(4, {30, 31, 32}));
    ASSERT_EQ(load_palette(0, file("good.col").c_str()), 0);
    std::uint8_t after_good[768];
    std::memcpy(after_good, palette_store, sizeof after_good);
    // Loaded at 100, away from the good entries at 0 to 3, so even a partial copy would show as a
    // change.
    EXPECT_EQ(load_palette(100, file("short.col").c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(std::memcmp(palette_store, after_good, sizeof after_good), 0);
}

TEST_F(palette_files_test, unopenable_files_give_100)
{
    EXPECT_EQ(save_palette(0, 16, file("no_such_dir/p.col").c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.last_error, FILE_OPEN_ERROR);
    // A null name is treated like a file that cannot be opened, in both directions.
    EXPECT_EQ(save_palette(0, 16, nullptr), FILE_OPEN_ERROR);
    tool_state.last_error = 0;
    EXPECT_EQ(load_palette(0, nullptr), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.last_error, FILE_OPEN_ERROR);
}

TEST_F(palette_files_test, a_save_that_cannot_be_written_whole_gives_100)
{
    if (std::FILE* full = std::fopen("/dev/full", "wb"))
        std::fclose(full);
    else
        GTEST_SKIP() << "no /dev/full";
    // /dev/full opens normally, but writing to it fails for lack of space. With buffered output
    // the failure may not appear before the flush or close, so the save has to check those results
    // too.
    EXPECT_EQ(save_palette(0, 256, "/dev/full"), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.last_error, FILE_OPEN_ERROR);
}

TEST_F(palette_files_test, save_past_entry_255_holds_and_counts_the_entries_that_exist)
{
    // Of the 16 entries asked for, only 250 to 255 exist. The count in the file must be that 6,
    // not 16, or the file would be refused as too short when loaded.
    ASSERT_EQ(save_palette(250, 16, file("end.col").c_str()), 0);
    EXPECT_EQ(read_bytes(file("end.col")), col_file(6, bytes(original + 750, original + 768)));
    // The count is an unsigned 16-bit number: 65536 is 0.
    ASSERT_EQ(save_palette(0, 65536, file("none.col").c_str()), 0);
    EXPECT_EQ(read_bytes(file("none.col")), col_file(0, {}));
}

// In the child: standard output goes to console.txt.
void capture_child()
{
    // Flushes first, so that text already waiting in the buffer goes to the old output and not
    // into console.txt.
    std::fflush(stdout);
    if (std::freopen("console.txt", "w", stdout) == nullptr)
        std::abort();
}

TEST_F(palette_files_test, entries_past_255_end_the_program_with_a_named_status)
{
    // Parentheses make 21 bytes of value 1, seven entries; braces would make the two bytes 21 and
    // 1. At start 250 they would end at 257, one entry too many.
    write_bytes(file("long.col"), col_file(7, bytes(21, 1)));
    diagnostics.log_path = file("tool_log.txt");
    EXPECT_EXIT(
        {
            capture_child();
            (void)load_palette(250, file("long.col").c_str());
        },
        ::testing::ExitedWithCode(VESA_PALETTE_RANGE_ERROR), "");
    // The child's output is read back from its files: the named error must be both on the console
    // and in the log.
    const std::string console = read_file(file("console.txt"));
    EXPECT_NE(console.find("\nError: VESA_PALETTE_RANGE_ERROR"), std::string::npos) << console;
    EXPECT_NE(read_file(file("tool_log.txt")).find("\nError: VESA_PALETTE_RANGE_ERROR"), std::string::npos);
    EXPECT_TRUE(palette_unchanged());

    // 249 + 7 entries fit.
    EXPECT_EQ(load_palette(249, file("long.col").c_str()), 0);
}

}  // namespace
