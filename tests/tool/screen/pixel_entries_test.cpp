// Both screen variants behave the same for every pixel and run entry; video memory is checked
// directly, so a banked window that shows the wrong bank is caught.
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Runs the same pixel and run checks against the linear and the banked screen entries. SetUp turns
// one row of variant_cases into an emulated card, sets the mode and then fetches the video memory
// pointer. The tests write through the entries in screen_driver and compare the result with bytes
// taken straight from that memory, so a write and a read that share the same wrong bank cannot
// hide each other. The card must be configured before vesa_set, because the mode search works on
// that configuration.
struct variant_case {
    std::string name;
    bool banked;
    std::uint16_t granularity_kb;
    std::uint8_t window_a;  // attributes of window A and B
    std::uint8_t window_b;
    std::uint16_t function_segment;  // nonzero: a real-mode window function
};

// The rows differ in how a banked window can be moved. Video memory offset 65536, which is row
// 102, column 256 (102 * 640 + 256), starts a new unit at each granularity listed, so one row
// tests the crossing for all of them. With attributes 0x03 and 0x05 window A can only be read and
// window B only written, so both windows have to be positioned.
const variant_case variant_cases[] = {
    {"linear", false, 64, 0x07, 0x00, 0},
    {"banked_64k", true, 64, 0x07, 0x00, 0},
    {"banked_4k", true, 4, 0x07, 0x00, 0},
    {"banked_1k", true, 1, 0x07, 0x00, 0},
    {"banked_read_a_write_b", true, 16, 0x03, 0x05, 0},
    {"banked_window_function", true, 8, 0x07, 0x00, 0xC000},
};

class pixel_entries_test : public screen_test, public ::testing::WithParamInterface<variant_case> {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        const variant_case& c = GetParam();
        vbe_config config;
        vbe_mode_config& mode = config.modes[0];
        // Only one of the two attributes is given, so the mode search has a single possible
        // outcome for each row.
        mode.attributes = c.banked ? vbe_attr_banked : vbe_attr_linear;
        mode.granularity_kb = c.granularity_kb;
        mode.window_a_attributes = c.window_a;
        mode.window_b_attributes = c.window_b;
        mode.window_b_segment = 0xB000;
        mode.window_function_segment = c.function_segment;
        mode.window_function_offset = c.function_segment != 0 ? 0x0010 : 0;
        vbe_configure(config);
        ASSERT_EQ(vesa_set(0), 0);
        // Without this check a fallback to the other set of entries would pass unnoticed, and the
        // row would test the wrong variant.
        ASSERT_EQ(screen_driver.put_line, c.banked ? banked_entries.put_line : linear_entries.put_line);
        memory = vbe_video_memory();
        ASSERT_NE(memory, nullptr);
    }

    // Holds only for a pitch of 640 bytes and does no bounds check; callers keep y at 2047 or
    // below.
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return memory[y * 640 + x]; }

    std::uint8_t* memory = nullptr;
};

// Values run from 1 to 251, so with back_color 0 no byte counts as transparent. For seed 3 the
// first bytes are 4, 35 and 66.
std::vector<std::uint8_t> pattern(std::size_t n, int seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t k = 0; k < n; ++k)
        v[k] = static_cast<std::uint8_t>((k * 31 + seed) % 251 + 1);  // never 0
    return v;
}

}  // namespace

TEST_P(pixel_entries_test, set_pixel_then_get_pixel_in_every_row_region)
{
    // The points (255, 102) and (256, 102) are offsets 65535 and 65536, the two sides of the first
    // 64 KB boundary. Row 480 lies just below the visible picture, and (639, 2047) is offset
    // 1310719, the last byte of video memory.
    const std::uint16_t points[][2] = {{0, 0}, {639, 0}, {255, 102}, {256, 102}, {639, 479},
                                       {17, 480}, {639, 2047}, {320, 1023}};
    int colour = 1;
    for (const auto& p : points) {
        screen_driver.set_pixel(p[0], p[1], 0x300 + colour);  // only the low 8 bits are written
        EXPECT_EQ(at(p[0], p[1]), colour) << p[0] << "," << p[1];
        EXPECT_EQ(screen_driver.get_pixel(p[0], p[1]) & 0xFF, colour);
        // The raw write uses another value, 101 after 1 for the first point, so a raw write that
        // did nothing would leave the old colour and fail.
        screen_driver.set_pixel_raw(p[0], p[1], colour + 100);
        EXPECT_EQ(screen_driver.get_pixel_raw(p[0], p[1]) & 0xFF, colour + 100);
        ++colour;
    }
}

TEST_P(pixel_entries_test, put_line_opaque_and_transparent)
{
    std::vector<std::uint8_t> src = pattern(640, 3);
    for (std::size_t k = 0; k < src.size(); k += 5)
        src[k] = 0;
    // The background value 77 shows through wherever the transparent run has a 0, which is at
    // every fifth column.
    std::vector<std::uint8_t> under(640, 77);

    // Row 102 crosses the 64 KB bank end; every variant must give the same bytes.
    for (std::uint16_t y : {std::uint16_t{5}, std::uint16_t{102}, std::uint16_t{1500}}) {
        tool_state.print_mode = 2;
        screen_driver.copy_line_raw(0, y, under.data(), 640);
        tool_state.back_color = 0;
        tool_state.print_mode = 1;
        tool_state.last_error = 99;
        EXPECT_EQ(screen_driver.put_line(0, y, src.data(), 640), 0);
        EXPECT_EQ(tool_state.last_error, 0);
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(at(x, y), src[x] == 0 ? 77 : src[x]) << "transparent, y " << y << " x " << x;

        // The same source again, now opaque: its zeros must replace the 77 that the transparent
        // pass left in place.
        tool_state.print_mode = 2;
        EXPECT_EQ(screen_driver.put_line_raw(0, y, src.data(), 640), 0);
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(at(x, y), src[x]) << "opaque, y " << y << " x " << x;
    }
}

TEST_P(pixel_entries_test, back_color_outside_byte_range_makes_nothing_transparent)
{
    std::vector<std::uint8_t> fill(64, 9);
    screen_driver.copy_line_raw(10, 7, fill.data(), 64);
    std::vector<std::uint8_t> src(64, 0);
    src[3] = 44;
    tool_state.print_mode = 1;
    tool_state.back_color = 256;  // its low byte is 0, but the comparison is on the whole value
    screen_driver.put_line(10, 7, src.data(), 64);
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(at(10 + k, 7), src[k]);
}

TEST_P(pixel_entries_test, copy_line_raw_ignores_print_mode_and_keeps_last_error)
{
    std::vector<std::uint8_t> under(300, 5);
    screen_driver.copy_line_raw(100, 102, under.data(), 300);
    std::vector<std::uint8_t> src(300, 0);
    src[1] = 8;
    tool_state.print_mode = 1;
    tool_state.last_error = 123;
    screen_driver.copy_line_raw(100, 102, src.data(), 300);
    EXPECT_EQ(tool_state.last_error, 123);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(at(100 + k, 102), src[k]);
}

TEST_P(pixel_entries_test, get_line_reads_across_bank_ends)
{
    std::vector<std::uint8_t> all(640 * 4);
    // The bytes wrap at 256 and a row advances them by 640, which is 128 modulo 256. Row 102
    // therefore starts at 128 while rows 101 and 103 start at 0, so a read from a neighbouring row
    // fails.
    std::iota(all.begin(), all.end(), 0);
    for (int r = 0; r < 4; ++r)
        screen_driver.copy_line_raw(0, 101 + r, all.data() + 640 * r, 640);
    for (auto get : {screen_driver.get_line, screen_driver.get_line_raw}) {
        std::vector<std::uint8_t> back(640, 0xEE);
        get(0, 102, 640, back.data());
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(back[x], all[640 + x]) << x;
    }
    // Each entry must leave busy_count as it found it, here 0, also when a run crosses a bank.
    EXPECT_EQ(screen_driver.busy_count, 0);
}

TEST_P(pixel_entries_test, accesses_outside_video_memory_are_ignored)
{
    // Video memory ends after row 2047; nothing is written beyond it and reads there give 0.
    screen_driver.set_pixel(0, 2048, 5);
    screen_driver.set_pixel(65535, 65535, 5);
    EXPECT_EQ(screen_driver.get_pixel(0, 2048) & 0xFF, 0);

    std::vector<std::uint8_t> src = pattern(640, 1);
    screen_driver.put_line(600, 2047, src.data(), 640);  // only 40 bytes fit
    for (int k = 0; k < 40; ++k)
        ASSERT_EQ(at(600 + k, 2047), src[k]);
    screen_driver.copy_line_raw(0, 3000, src.data(), 640);
    screen_driver.put_line(0, 2048, src.data(), 640);

    // The filler 0xEE tells a byte that was set to 0 from one that was never written.
    std::vector<std::uint8_t> back(640, 0xEE);
    screen_driver.get_line(600, 2047, 640, back.data());
    for (int k = 0; k < 640; ++k)
        ASSERT_EQ(back[k], k < 40 ? src[k] : 0) << k;
    std::vector<std::uint8_t> none(16, 0xEE);
    screen_driver.get_line_raw(0, 4000, 16, none.data());
    EXPECT_EQ(none, std::vector<std::uint8_t>(16, 0));

    // Null buffers are not touched.
    screen_driver.put_line(0, 0, nullptr, 100);
    screen_driver.get_line(0, 0, 100, nullptr);
    EXPECT_EQ(screen_driver.busy_count, 0);
}

INSTANTIATE_TEST_SUITE_P(variants, pixel_entries_test, ::testing::ValuesIn(variant_cases),
                         [](const auto& info) { return info.param.name; });
