// The palette store, its DAC form and the whole-DAC reloads.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/vesa_mode.h"

using palette_store_test = screen_test;

TEST_F(palette_store_test, range_at_the_end_changes_its_entries_and_reloads_all_256)
{
    ASSERT_EQ(vesa_set(0), 0);
    // The mode set loaded the default palette into the DAC; the store is still all zero.
    EXPECT_EQ(vbe_platform_counters().dac[15][0], 63);
    EXPECT_EQ(palette_store[45], 0);

    const std::uint8_t rgb[6 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 63, 62, 61};
    const int loads = vbe_platform_counters().palette_loads;
    tool_state.last_error = 5;
    EXPECT_EQ(set_palette_range(250, 6, rgb), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(std::memcmp(palette_store + 750, rgb, sizeof rgb), 0);
    for (int k = 0; k < 750; ++k)
        ASSERT_EQ(palette_store[k], 0) << k;

    EXPECT_EQ(vbe_platform_counters().palette_loads, loads + 1);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(vbe_platform_counters().dac[i][c], palette_store[3 * i + c]) << i;
    // dac_buffer holds blue, green, red, unused, shifted left by two.
    EXPECT_EQ(dac_buffer[4 * 255 + 0], 61 * 4);
    EXPECT_EQ(dac_buffer[4 * 255 + 1], 62 * 4);
    EXPECT_EQ(dac_buffer[4 * 255 + 2], 63 * 4);
    EXPECT_EQ(dac_buffer[4 * 250 + 0], 3 * 4);
}

TEST_F(palette_store_test, get_range_copies_triples_and_ignores_a_null_buffer)
{
    std::vector<std::uint8_t> rgb(768);
    for (int k = 0; k < 768; ++k)
        rgb[k] = static_cast<std::uint8_t>(k % 64);
    EXPECT_EQ(set_palette_range(0, 256, rgb.data()), 0);

    std::uint8_t part[4 * 3];
    std::memset(part, 0xEE, sizeof part);
    EXPECT_EQ(get_palette_range(10, 4, part), 0);
    EXPECT_EQ(std::memcmp(part, rgb.data() + 30, sizeof part), 0);

    tool_state.last_error = 9;
    EXPECT_EQ(get_palette_range(0, 256, nullptr), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(std::memcmp(palette_store, rgb.data(), 768), 0);
}

TEST_F(palette_store_test, ranges_past_entry_255_stop_at_the_store_end)
{
    // Only two triples exist from 254 on; the rest of the source is not read and the rest of
    // the buffer is left alone.
    const std::uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(set_palette_range(254, 10, rgb), 0);
    EXPECT_EQ(palette_store[767], 60);
    std::uint8_t back[10 * 3];
    std::memset(back, 0xEE, sizeof back);
    EXPECT_EQ(get_palette_range(254, 10, back), 0);
    EXPECT_EQ(std::memcmp(back, rgb, 6), 0);
    EXPECT_EQ(back[6], 0xEE);
    EXPECT_EQ(set_palette_range(300, 5, rgb), 0);
    const std::uint8_t three[3 * 3] = {1, 1, 1, 2, 2, 2, 7, 8, 9};
    EXPECT_EQ(set_palette_range(-2, 3, three), 0);  // only the third triple lands, in entry 0
    EXPECT_EQ(palette_store[0], 7);
    EXPECT_EQ(palette_store[2], 9);
    EXPECT_EQ(palette_store[3], 0);
}

TEST_F(palette_store_test, entry_operations)
{
    const int loads = vbe_platform_counters().palette_loads;
    tool_state.last_error = 44;
    set_palette_entry(7, 63, 32, 1);
    EXPECT_EQ(tool_state.last_error, 44);  // the entry store leaves last_error alone
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads + 1);
    EXPECT_EQ(vbe_platform_counters().dac[7][0], 63);
    EXPECT_EQ(vbe_platform_counters().dac[7][1], 32);
    EXPECT_EQ(vbe_platform_counters().dac[7][2], 1);
    EXPECT_EQ(dac_buffer[28], 4);
    EXPECT_EQ(dac_buffer[30], 252);
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(get_palette_entry(7, r, g, b), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 32);
    EXPECT_EQ(b, 1);
    set_palette_entry(256, 1, 1, 1);  // outside: ignored
    set_palette_entry(-1, 1, 1, 1);
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads + 1);
}

TEST_F(palette_store_test, take_and_load_dac_palette)
{
    std::vector<std::uint8_t> block(1024, 252);
    block[4 * 3 + 0] = 4;   // entry 3 blue
    block[4 * 3 + 2] = 12;  // entry 3 red
    const int loads = vbe_platform_counters().palette_loads;
    take_dac_palette(block.data());
    EXPECT_EQ(palette_store[0], 63);
    EXPECT_EQ(palette_store[767], 63);
    EXPECT_EQ(palette_store[9], 3);    // red of entry 3
    EXPECT_EQ(palette_store[11], 1);   // blue of entry 3
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads);  // the DAC is not touched

    load_dac_palette(block.data());
    EXPECT_EQ(vbe_platform_counters().palette_loads, loads + 1);
    EXPECT_EQ(vbe_platform_counters().dac[3][0], 3);
    EXPECT_EQ(vbe_platform_counters().dac[200][1], 63);
}

TEST_F(palette_store_test, wait_retrace_waits_for_the_start_of_the_next_retrace)
{
    vga_ports.display_reads = 8;
    vga_ports.retrace_reads = 2;
    vga_ports.phase = 8;  // inside a retrace: it must end first
    EXPECT_EQ(wait_retrace() & 0x08, 0x08);
    EXPECT_EQ(vga_ports.reads, 2 + 8 + 1);

    vga_ports_reset();
    EXPECT_EQ(wait_retrace() & 0x08, 0x08);
    EXPECT_EQ(vga_ports.reads, 8 + 1);
}
