// The emulated VBE card, its BIOS functions, conventional memory and the VGA status port.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "platform/bios_video.h"
#include "platform/dpmi_memory.h"
#include "platform/vbe_bios.h"
#include "platform/vbe_layer.h"
#include "platform/vga_ports.h"

namespace {

// Checks the emulated card through both of its faces, the vbe_ layer that programs call and the
// vbe_bios_ functions beneath it, along with DOS memory and the status port. Tests that need
// another card fill a vbe_config and pass it to vbe_configure before they query or set modes.
// Card, counters and video state are global, so the fixture resets them before and after each
// test.
class vbe_layer_test : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        tool_reset_all();
    }
};

}  // namespace

TEST_F(vbe_layer_test, default_card_offers_one_linear_640x480_mode)
{
    const vbe_controller_info* info = vbe_initialise(true);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->version, 0x0200);
    EXPECT_EQ(info->mode_list[0], 0x101);
    // The mode list has no count; 0xFFFF ends it.
    EXPECT_EQ(info->mode_list[1], 0xFFFF);
    // There is no frame buffer address until a mode has been set.
    EXPECT_EQ(info->video_memory, nullptr);

    vbe_mode_record r;
    ASSERT_TRUE(vbe_query_mode(0x101, r));
    // Compares the whole attribute value, so the default mode is linear and not banked as well.
    EXPECT_EQ(r.attributes, vbe_attr_linear);
    EXPECT_EQ(r.x_resolution, 640);
    EXPECT_EQ(r.y_resolution, 480);
    EXPECT_EQ(r.bytes_per_line, 640);
    EXPECT_EQ(r.bits_per_pixel, 8);
    EXPECT_FALSE(vbe_query_mode(0x0013, r));  // below 0x100
    EXPECT_FALSE(vbe_query_mode(0x105, r));   // not on the card
}

TEST_F(vbe_layer_test, set_mode_maps_2048_rows_and_loads_the_default_palette)
{
    const vbe_controller_info* info = vbe_initialise(true);
    ASSERT_NE(vbe_set_mode(0x101 | vbe_linear_flag), 0);
    ASSERT_NE(info->video_memory, nullptr);
    // The info block returned earlier is filled in by the mode set, so a caller can keep its
    // pointer and need not initialise again.
    EXPECT_EQ(info->video_memory, vbe_video_memory());
    // 2048 rows of 640 bytes make 1,310,720 bytes, far more than the 480 visible rows need.
    EXPECT_EQ(info->video_memory_size, 2048u * 640u);
    info->video_memory[2048 * 640 - 1] = 1;  // the last byte of video memory exists

    const auto& dac = vbe_platform_counters().dac;
    // DAC components have six bits and run from 0 to 63. Entry 6 is the brown of the standard
    // palette, with green at 21 instead of 42.
    const std::uint8_t expected[][3] = {{0, 0, 0}, {0, 0, 42}, {42, 21, 0}, {63, 63, 21}, {63, 63, 63}};
    const int index[] = {0, 1, 6, 14, 15};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(std::memcmp(dac[index[k]], expected[k], 3), 0) << index[k];
    EXPECT_EQ(vbe_platform_counters().mode_sets, 1);
    // The BIOS state keeps the bare mode number, without the linear flag of the request.
    EXPECT_EQ(bios_video.mode, 0x101);
}

TEST_F(vbe_layer_test, set_mode_failures)
{
    vbe_config config;
    // With only the banked attribute, the same mode number fails with the linear flag and works
    // without it.
    config.modes[0].attributes = vbe_attr_banked;  // no linear frame buffer
    vbe_configure(config);
    EXPECT_EQ(vbe_set_mode(0x101 | vbe_linear_flag), 0);
    EXPECT_EQ(vbe_set_mode(0x105), 0);
    EXPECT_NE(vbe_set_mode(0x101), 0);
    EXPECT_EQ(vbe_initialise(true)->video_memory, nullptr);  // banked: no linear address

    // The configuration is still the banked one, so the request that has just succeeded now fails
    // because of this switch alone.
    config.banked_set_fails = true;
    vbe_configure(config);
    EXPECT_EQ(vbe_set_mode(0x101), 0);
    config.present = false;
    vbe_configure(config);
    EXPECT_EQ(vbe_initialise(true), nullptr);
    EXPECT_EQ(vbe_set_mode(0x101), 0);
}

TEST_F(vbe_layer_test, unusable_configurations_are_refused)
{
    for (std::uint16_t g : {0, 3, 128}) {
        // A fresh configuration each time leaves one field out of range, so the exception can only
        // come from that field.
        vbe_config config;
        config.modes[0].granularity_kb = g;
        EXPECT_THROW(vbe_configure(config), std::invalid_argument) << g;
    }
    for (std::uint16_t bpl : {0, 8193}) {
        vbe_config config;
        config.modes[0].bytes_per_line = bpl;
        EXPECT_THROW(vbe_configure(config), std::invalid_argument) << bpl;
    }
}

TEST_F(vbe_layer_test, load_palette_shifts_components_and_stops_at_entry_255)
{
    std::vector<std::uint8_t> block(4 * 4);
    // Each entry is stored as blue, green, red and an unused byte, while the DAC holds red first.
    // The first entry {252, 128, 4} therefore arrives as {1, 32, 63}.
    const std::uint8_t entries[4][4] = {{252, 128, 4, 0}, {3, 7, 255, 9}, {8, 8, 8, 8}, {1, 1, 1, 1}};
    std::memcpy(block.data(), entries, sizeof entries);
    // Starting at 254, four entries would reach 257. The last two are dropped and do not wrap
    // round to entry 0.
    vbe_load_palette(254, 4, block.data(), 0);  // only 254 and 255 exist
    const auto& dac = vbe_platform_counters().dac;
    EXPECT_EQ(dac[254][0], 1);   // red 4 >> 2
    EXPECT_EQ(dac[254][1], 32);  // green 128 >> 2
    EXPECT_EQ(dac[254][2], 63);  // blue 252 >> 2
    EXPECT_EQ(dac[255][0], 63);
    // Blue 3 >> 2 is 0, as the two low bits are lost.
    EXPECT_EQ(dac[255][2], 0);
}

TEST_F(vbe_layer_test, restore_text_mode_brings_back_50_lines_only_when_they_were_active)
{
    vbe_initialise(true);
    // The 8x8 font gives 50 text lines and has to be loaded before the graphics mode is set, as
    // that is the state to be brought back.
    bios_load_8x8_font();
    ASSERT_NE(vbe_set_mode(0x4101), 0);
    vbe_restore_text_mode();
    EXPECT_EQ(bios_video.mode, 3);
    EXPECT_EQ(bios_video.text_rows, 50);

    // Setting text mode 3 anew returns to 25 lines, so this time there are no 50 lines to restore.
    bios_set_video_mode(3);
    ASSERT_NE(vbe_set_mode(0x4101), 0);
    vbe_restore_text_mode();
    EXPECT_EQ(bios_video.text_rows, 25);
}

TEST_F(vbe_layer_test, mode_info_block_holds_the_window_layout)
{
    vbe_config config;
    vbe_mode_config& m = config.modes[0];
    m.window_a_attributes = 0x03;
    m.window_b_attributes = 0x05;
    m.granularity_kb = 4;
    m.window_b_segment = 0xB000;
    m.window_function_segment = 0xC000;
    m.window_function_offset = 0x0042;
    vbe_configure(config);
    std::uint8_t block[256];
    ASSERT_EQ(vbe_bios_mode_info(0x101, block), vbe_ok);
    EXPECT_EQ(block[2], 0x03);
    EXPECT_EQ(block[3], 0x05);
    // The block stores words with the low byte first. For 0xB000 the bytes are 0x00 and 0xB0, and
    // 0x00 | 0xB0 << 8 puts them together, as the shift binds tighter than the or.
    EXPECT_EQ(block[4] | block[5] << 8, 4);
    // The segment of window A was not set above, so this is the default of the configuration.
    EXPECT_EQ(block[8] | block[9] << 8, 0xA000);
    EXPECT_EQ(block[10] | block[11] << 8, 0xB000);
    EXPECT_EQ(block[12] | block[13] << 8, 0x0042);
    EXPECT_EQ(block[14] | block[15] << 8, 0xC000);
    const vbe_mode_info_block info = vbe_decode_mode_info(block);
    EXPECT_EQ(info.win_func_segment, 0xC000);
    EXPECT_EQ(info.bytes_per_scan_line, 640);
    EXPECT_EQ(info.bits_per_pixel, 8);

    config.modes[0].mode_info_fails = true;
    vbe_configure(config);
    // The fill pattern makes a write by the failing call visible.
    std::memset(block, 0xAB, sizeof block);
    EXPECT_EQ(vbe_bios_mode_info(0x101, block), vbe_not_supported_now);
    EXPECT_EQ(block[0], 0xAB);  // left as it was
}

TEST_F(vbe_layer_test, windows_show_video_memory_at_their_bank)
{
    vbe_config config;
    config.modes[0].granularity_kb = 4;
    config.modes[0].window_a_attributes = 0x07;
    vbe_configure(config);
    vbe_initialise(true);
    std::uint16_t dx = 3;
    EXPECT_EQ(vbe_bios_window_control(0, 0, dx), vbe_call_failed);  // no mode set yet
    ASSERT_NE(vbe_set_mode(0x101), 0);
    // A mode set leaves window A at bank 0, the start of video memory.
    EXPECT_EQ(vbe_window_view(0), vbe_video_memory());
    EXPECT_EQ(vbe_bios_window_control(0, 0, dx), vbe_ok);
    // Bank numbers count in units of the granularity, so bank 3 at 4 KB starts at byte 12,288.
    EXPECT_EQ(vbe_window_view(0), vbe_video_memory() + 3 * 4096);
    std::uint16_t back = 0;
    // A first argument of 1 asks for the current bank, which comes back in the last argument. With
    // 0 the bank is set.
    EXPECT_EQ(vbe_bios_window_control(1, 0, back), vbe_ok);
    EXPECT_EQ(back, 3);
    EXPECT_EQ(vbe_window_view(1), nullptr);  // window B does not exist
    dx = 320;  // 320 x 4 KB lies beyond the 1.25 MB of video memory
    // Bank 319 is the last one inside, since 320 x 4096 is exactly the 1,310,720 bytes of video
    // memory. The call still succeeds, and only the view of the window turns null.
    EXPECT_EQ(vbe_bios_window_control(0, 0, dx), vbe_ok);
    EXPECT_EQ(vbe_window_view(0), nullptr);
    // Counts the two successful sets, to banks 3 and 320. The call without a mode and the query
    // add nothing.
    EXPECT_EQ(vbe_platform_counters().bank_switches[0], 2);
}

TEST_F(vbe_layer_test, conventional_memory_blocks)
{
    std::uint8_t* block = dpmi_allocate_dos_memory(256);
    ASSERT_NE(block, nullptr);
    // A new block is filled with zeros, so callers can rely on cleared memory.
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(block[k], 0);
    EXPECT_EQ(dpmi_memory.blocks_held, 1);
    dpmi_free_dos_memory(block);
    EXPECT_EQ(dpmi_memory.blocks_held, 0);
    dpmi_memory.allocation_fails = true;
    EXPECT_EQ(dpmi_allocate_dos_memory(256), nullptr);
    EXPECT_EQ(dpmi_allocate_dos_memory(0x100000 + 1), nullptr);
}

TEST_F(vbe_layer_test, input_status_register_cycles_through_display_and_retrace)
{
    // Two display reads and one retrace read make a cycle of three, so the six reads below cover
    // it twice.
    vga_ports.display_reads = 2;
    vga_ports.retrace_reads = 1;
    // 0x09 sets bit 3, vertical retrace, and bit 0, display not active. During display both are
    // clear.
    const std::uint8_t expected[] = {0x00, 0x00, 0x09, 0x00, 0x00, 0x09};
    for (std::uint8_t e : expected)
        EXPECT_EQ(port_in(0x3DA), e);
    // Another port answers 0xFF and does not count as a status read, so the total stays at six.
    EXPECT_EQ(port_in(0x3C8), 0xFF);
    EXPECT_EQ(vga_ports.reads, 6);
}
