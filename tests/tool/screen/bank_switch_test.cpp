// The banked window: bank layout from the mode information, switch counting and the cached bank.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Describes a mode that offers banked access alone. In the window attributes bit 0 means present,
// bit 1 readable and bit 2 writable, so 0x07 is a full window, 0x03 read-only, 0x05 write-only and
// 0x00 absent.
vbe_mode_config banked_mode(std::uint16_t granularity_kb, std::uint8_t window_a = 0x07,
                            std::uint8_t window_b = 0x00)
{
    vbe_mode_config mode;
    mode.attributes = vbe_attr_banked;
    mode.granularity_kb = granularity_kb;
    mode.window_a_attributes = window_a;
    mode.window_b_attributes = window_b;
    mode.window_b_segment = 0xB000;
    return mode;
}

class bank_switch_test : public screen_test {
protected:
    // The configuration must be in place before vesa_set, which derives the bank layout from it.
    void set_banked(const vbe_mode_config& mode)
    {
        vbe_config config;
        config.modes = {mode};
        vbe_configure(config);
        ASSERT_EQ(vesa_set(0), 0);
        // Confirms that the banked entries were chosen; with linear ones the switch counts would
        // say nothing about banks.
        ASSERT_EQ(screen_driver.set_pixel, banked_entries.set_pixel);
    }
    int switches(int window) const { return vbe_platform_counters().bank_switches[window]; }
    // The bank where the platform's window really stands, as opposed to bank_state.current_bank,
    // which is what the driver remembers.
    int bank(int window) const { return vbe_platform_counters().window_bank[window]; }
};

}  // namespace

TEST_F(bank_switch_test, row_102_crossing_with_64k_window_switches_exactly_once)
{
    set_banked(banked_mode(64));
    // Without this the first access of put_line would add a switch of its own and hide the count
    // for the crossing.
    screen_driver.set_pixel(0, 0, 1);  // selects bank 0
    const int before = switches(0);
    std::vector<std::uint8_t> row(640, 0x5A);
    screen_driver.put_line(0, 102, row.data(), 640);  // 256 bytes in bank 0, 384 in bank 1
    EXPECT_EQ(switches(0), before + 1);
    EXPECT_EQ(bank(0), 1);
    EXPECT_EQ(bank_state.current_bank[0], 1);
    // Row 103 starts at 65920 = 65536 + 384, the first byte after the run, and lies in bank 1 too,
    // so neither read moves the window.
    EXPECT_EQ(screen_driver.get_pixel(0, 103) & 0xFF, 0);
    EXPECT_EQ(screen_driver.get_pixel(639, 102) & 0xFF, 0x5A);
    EXPECT_EQ(switches(0), before + 1);  // bank 1 is already there
    EXPECT_EQ(vbe_video_memory()[65280 + 255], 0x5A);
    EXPECT_EQ(vbe_video_memory()[65536 + 383], 0x5A);
    EXPECT_EQ(vbe_video_memory()[65536 + 384], 0);
}

// 65280 + 256 = 65536, so the last byte written is the final one of bank 0. Moving the window as
// soon as the end is reached would cost a switch for a bank that nothing uses.
TEST_F(bank_switch_test, run_ending_exactly_at_window_end_does_not_move_the_window)
{
    set_banked(banked_mode(64));
    screen_driver.set_pixel(0, 0, 1);
    const int before = switches(0);
    std::vector<std::uint8_t> run(256, 3);
    screen_driver.put_line(0, 102, run.data(), 256);  // offsets 65280 ... 65535
    screen_driver.copy_line_raw(0, 102, run.data(), 256);
    // Print mode 1 sends the same run through the transparent path, which must keep to the same
    // boundary.
    tool_state.print_mode = 1;
    screen_driver.put_line(0, 102, run.data(), 256);
    EXPECT_EQ(switches(0), before);
    EXPECT_EQ(bank(0), 0);
    EXPECT_EQ(vbe_video_memory()[65535], 3);
}

TEST_F(bank_switch_test, first_access_after_mode_set_switches_even_for_bank_0)
{
    set_banked(banked_mode(64));
    // 0xFFFF marks the bank as unknown. Were it 0, the first access to bank 0 would take the
    // window as already placed and skip the switch.
    EXPECT_EQ(bank_state.current_bank[0], 0xFFFF);
    EXPECT_EQ(bank_state.current_bank[1], 0xFFFF);
    const int before = switches(0);
    EXPECT_EQ(screen_driver.get_pixel(5, 5) & 0xFF, 0);
    EXPECT_EQ(switches(0), before + 1);
    // The bank is cached: further accesses in bank 0 cost nothing.
    for (std::uint16_t x = 0; x < 640; ++x)
        screen_driver.set_pixel(x, 50, x);
    EXPECT_EQ(switches(0), before + 1);
    // 200 * 640 = 128000 lies in bank 1, as does row 201, so these three pixels cost two switches:
    // one to bank 1 and one back.
    screen_driver.set_pixel(0, 200, 1);  // bank 1
    screen_driver.set_pixel(1, 201, 1);  // bank 1
    screen_driver.set_pixel(2, 0, 1);    // back to bank 0
    EXPECT_EQ(switches(0), before + 3);
}

// The layout expected for a granularity. For 4 KB the shift is 12, the mask 4095 and the span
// 4096.
struct granularity_case {
    std::uint16_t kb;
    std::uint16_t bank_shift;
    std::uint16_t window_mask;
    // Granularity in bytes, kept in 16 bits: 64 KB is 65536 and therefore wraps to 0.
    std::uint16_t window_span;
    std::uint16_t crossing_row;  // a row whose 640 bytes cross one window end
};

class granularity_test : public bank_switch_test,
                         public ::testing::WithParamInterface<granularity_case> {};

TEST_P(granularity_test, bank_layout_and_one_switch_per_crossing)
{
    const granularity_case& c = GetParam();
    set_banked(banked_mode(c.kb));
    EXPECT_EQ(bank_state.bank_shift, c.bank_shift);
    EXPECT_EQ(bank_state.window_mask, c.window_mask);
    EXPECT_EQ(bank_state.window_span, c.window_span);

    const std::uint32_t start = c.crossing_row * 640u;
    // Places the window on the bank where the row begins, so that the crossing is the one switch
    // counted.
    screen_driver.set_pixel(0, c.crossing_row, 1);
    const int before = switches(0);
    std::vector<std::uint8_t> row(640);
    // The values 1 to 200 contain no 0, so a byte that was not written cannot pass for a correct
    // one.
    for (int k = 0; k < 640; ++k)
        row[k] = static_cast<std::uint8_t>(k % 200 + 1);
    screen_driver.put_line(0, c.crossing_row, row.data(), 640);
    EXPECT_EQ(switches(0), before + 1);
    // For 8 KB, row 12 starts at 7680 in bank 0 and ends at 8319. The crossing at 8192 leaves the
    // window at bank 1.
    EXPECT_EQ(bank(0), (start >> c.bank_shift) + 1);
    for (int k = 0; k < 640; ++k)
        ASSERT_EQ(vbe_video_memory()[start + k], row[k]) << k;
}

// 64 KB: row 102 starts at 65280; 4 KB: row 6 at 3840; 1 KB: row 1 at 640.
INSTANTIATE_TEST_SUITE_P(granularities, granularity_test,
                         ::testing::Values(granularity_case{64, 16, 0xFFFF, 0, 102},
                                           granularity_case{4, 12, 0x0FFF, 4096, 6},
                                           granularity_case{1, 10, 0x03FF, 1024, 1},
                                           granularity_case{8, 13, 0x1FFF, 8192, 12}),
                         [](const auto& info) { return std::to_string(info.param.kb) + "kb"; });

// A run longer than the whole window never fits, even where the 16-bit span arithmetic wraps:
// the window moves on at every window end (opaque runs also after their last byte) and the
// transparent path lets every byte find its bank.
TEST_F(bank_switch_test, run_longer_than_the_window_moves_it_at_every_window_end)
{
    // With 1 KB windows the 2048 bytes fill banks 0 and 1 exactly. The opaque paths switch at 1024
    // and again at 2048, ending at bank 2; the transparent path switches at 1024 and stays at bank
    // 1.
    set_banked(banked_mode(1));
    const struct {
        const char* name;
        int print_mode;
        bool raw_copy;
        int switches;
        int last_bank;
    } cases[] = {
        {"put_line_opaque", 2, false, 2, 2},
        {"copy_line_raw", 1, true, 2, 2},
        {"put_line_transparent", 1, false, 1, 1},
    };
    std::vector<std::uint8_t> run(2048);
    for (int k = 0; k < 2048; ++k)
        run[k] = static_cast<std::uint8_t>(k % 250 + 1);
    for (const auto& c : cases) {
        // The previous case leaves the window elsewhere, so it is brought back before the count is
        // taken.
        screen_driver.set_pixel(0, 0, 1);  // window at bank 0
        const int before = switches(0);
        tool_state.print_mode = c.print_mode;
        if (c.raw_copy)
            screen_driver.copy_line_raw(0, 0, run.data(), 2048);
        else
            screen_driver.put_line(0, 0, run.data(), 2048);
        EXPECT_EQ(switches(0), before + c.switches) << c.name;
        EXPECT_EQ(bank(0), c.last_bank) << c.name;
        for (int k = 0; k < 2048; ++k)
            ASSERT_EQ(vbe_video_memory()[k], run[k]) << c.name << " " << k;
        // Clearing keeps one case from passing on the bytes of the one before. The raw copy is
        // used because print mode 1 would skip zeros in put_line.
        std::vector<std::uint8_t> zeros(2048, 0);
        screen_driver.copy_line_raw(0, 0, zeros.data(), 2048);
    }
}

TEST_F(bank_switch_test, window_b_is_used_when_both_windows_qualify)
{
    set_banked(banked_mode(64, 0x07, 0x07));
    EXPECT_EQ(bank_state.write_window, 1);
    EXPECT_EQ(bank_state.read_window, 1);
    EXPECT_EQ(bank_state.window_segment[1], 0xB000);
    const int a_before = switches(0);
    // 300 * 640 = 192000 lies in bank 2. Both the write and the read go through window B, so the
    // count of window A stays as it was.
    screen_driver.set_pixel(0, 300, 9);
    EXPECT_EQ(screen_driver.get_pixel(0, 300) & 0xFF, 9);
    EXPECT_EQ(switches(0), a_before);
    EXPECT_EQ(bank(1), 2);
}

TEST_F(bank_switch_test, separate_read_and_write_windows_track_their_own_bank)
{
    set_banked(banked_mode(64, 0x03, 0x05));  // A reads, B writes
    EXPECT_EQ(bank_state.read_window, 0);
    EXPECT_EQ(bank_state.write_window, 1);
    screen_driver.set_pixel(1, 300, 42);  // window B to bank 2
    EXPECT_EQ(bank(1), 2);
    EXPECT_EQ(screen_driver.get_pixel(1, 300) & 0xFF, 42);  // window A to bank 2
    EXPECT_EQ(bank(0), 2);
    // Both counts are taken with A and B at bank 2, so the next write shows which window moves.
    const int a = switches(0), b = switches(1);
    screen_driver.set_pixel(2, 0, 1);  // B back to bank 0, A stays
    EXPECT_EQ(switches(0), a);
    EXPECT_EQ(switches(1), b + 1);
    // Window A is still at bank 2 and needs no switch. With one remembered bank for both windows,
    // the write to bank 0 would have forced one here.
    EXPECT_EQ(screen_driver.get_pixel(3, 300) & 0xFF, 0);
    EXPECT_EQ(switches(0), a);
}

TEST_F(bank_switch_test, window_function_replaces_window_control_call)
{
    // A bank switch function given by the mode is called directly, and then the window control
    // call is not used, not even while the mode is being set.
    vbe_mode_config mode = banked_mode(64);
    mode.window_function_segment = 0xC000;
    mode.window_function_offset = 0x1234;
    set_banked(mode);
    EXPECT_EQ(bank_state.window_function_segment, 0xC000);
    EXPECT_EQ(bank_state.window_function_offset, 0x1234);
    const int calls = vbe_platform_counters().window_function_calls;
    const int controls = vbe_platform_counters().window_control_calls;
    EXPECT_EQ(controls, 0);
    // 400 * 640 = 256000 lies in bank 3, so this pixel needs exactly one call.
    screen_driver.set_pixel(0, 400, 1);
    EXPECT_EQ(vbe_platform_counters().window_function_calls, calls + 1);
    EXPECT_EQ(vbe_platform_counters().window_control_calls, 0);
    EXPECT_EQ(bank(0), 3);
}

TEST_F(bank_switch_test, mode_set_positions_both_windows_once)
{
    // Setting the mode makes one control call for each window. Tests that count switches therefore
    // take their starting value after set_banked.
    set_banked(banked_mode(64, 0x03, 0x05));
    EXPECT_EQ(switches(0), 1);
    EXPECT_EQ(switches(1), 1);
    EXPECT_EQ(vbe_platform_counters().window_control_calls, 2);
}

TEST_F(bank_switch_test, failing_mode_information_leaves_no_window_and_draws_nothing)
{
    vbe_mode_config mode = banked_mode(64);
    // Losing the mode information does not make vesa_set fail: it still returns 0 and prints a
    // message, but no window is assigned.
    mode.mode_info_fails = true;
    vbe_config config;
    config.modes = {mode};
    vbe_configure(config);
    diagnostics.verbosity = 0;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(vesa_set(0), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("vesa-init - Couldn't get VESA Info on Mode!"), std::string::npos) << out;
    // With 0xFFFF as window number the drawing entries have nowhere to write, and reading a pixel
    // gives 0. The mask and shift below are those of a 1 KB granularity.
    EXPECT_EQ(bank_state.write_window, 0xFFFF);
    EXPECT_EQ(bank_state.read_window, 0xFFFF);
    EXPECT_EQ(bank_state.window_mask, 0x3FF);
    EXPECT_EQ(bank_state.bank_shift, 10);
    std::vector<std::uint8_t> row(640, 7);
    screen_driver.put_line(0, 0, row.data(), 640);
    screen_driver.set_pixel(1, 1, 7);
    EXPECT_EQ(screen_driver.get_pixel(1, 1), 0);
    // Byte 641 is pixel (1, 1), covered by the set_pixel call above.
    EXPECT_EQ(vbe_video_memory()[641], 0);
}

TEST_F(bank_switch_test, no_conventional_memory_ends_the_program_with_211)
{
    vbe_config config;
    config.modes = {banked_mode(64)};
    config.dos_memory_fails = true;
    vbe_configure(config);
    const std::string log = ::testing::TempDir() + "bank_switch_tool_log.txt";
    diagnostics.log_path = log;
    // The exit takes place in a child process, so the test program survives it. The log path has
    // to be set beforehand for the child to use it, and the parent removes the log afterwards.
    EXPECT_EXIT((void)vesa_set(0), ::testing::ExitedWithCode(211), "");
    std::remove(log.c_str());
}
