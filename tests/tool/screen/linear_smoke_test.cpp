// The converter's path: detect, set 640 x 480 linear, write a row, read it back, leave.
#include <cstdint>
#include <vector>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/vesa_mode.h"

using linear_path_test = screen_test;

TEST_F(linear_path_test, default_card_sets_linear_640x480_and_round_trips_pixels)
{
    ASSERT_EQ(vesa_check(), 0);
    ASSERT_EQ(vesa_mode_available(0), 0);
    ASSERT_EQ(vesa_set(0), 0);
    EXPECT_EQ(screen_driver.put_line, linear_entries.put_line);
    EXPECT_EQ(screen_driver.vesa_mode, 0x101);
    EXPECT_EQ(tool_state.graphics_active, 1);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    // The mode number goes out with bit 14 set, the VBE request for a linear frame buffer: 0x101 +
    // 0x4000 = 0x4101.
    EXPECT_EQ(vbe_platform_counters().last_mode_set, 0x4101);

    std::vector<std::uint8_t> row(640);
    for (int x = 0; x < 640; ++x)
        row[x] = static_cast<std::uint8_t>(x * 7);
    // Row 1000 lies below the 480 visible rows, so put_line and get_pixel must reach video memory
    // beyond the screen. As 7 is odd, the pattern repeats only after 256 pixels, and a slightly
    // shifted row would show.
    screen_driver.put_line(0, 1000, row.data(), 640);
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(screen_driver.get_pixel(x, 1000) & 0xFF, row[x]);

    EXPECT_EQ(vesa_text_mode(), 0);
    EXPECT_EQ(bios_video.mode, 3);
    EXPECT_EQ(clip_area, nullptr);
}
