// Loading pictures onto the screen: one put_line per row at (x, y + row), the graphics-mode
// check, empty pictures and the state left behind.
#include "tests/tool/picture/pcx/pcx_test_files.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Loads pictures with a graphics mode set and checks both the put_line calls made and the pixels
// that reach the screen. The fixture swaps the driver's put_line for recording_put_line, which
// notes position and count in calls and then forwards to the saved driver function, so get_pixel
// can read the picture back. The last test uses the plain pcx_test fixture, because it needs the
// state in which no mode has been set.
struct put_line_call {
    int x;
    int y;
    int count;
};

std::vector<put_line_call> calls;
// Null until SetUp stores the driver's function here, so recording_put_line must not run before
// that.
int (*screen_put_line)(std::uint16_t, std::uint16_t, const std::uint8_t*, std::uint16_t) = nullptr;

int recording_put_line(std::uint16_t x, std::uint16_t y, const std::uint8_t* pixels, std::uint16_t count)
{
    calls.push_back({x, y, count});
    return screen_put_line(x, y, pixels, count);
}

class pcx_load_test : public pcx_test {
protected:
    void SetUp() override
    {
        pcx_test::SetUp();
        // The list is shared by the tests in this file and would otherwise still hold the calls of
        // the one before.
        calls.clear();
        ASSERT_EQ(vesa_check(), 0);
        ASSERT_EQ(vesa_set(0), 0);
        // Save first, then replace: in the other order the recorder would forward to itself
        // without end.
        screen_put_line = screen_driver.put_line;
        screen_driver.put_line = recording_put_line;
    }
};

TEST_F(pcx_load_test, draws_every_row_through_put_line_and_leaves_the_reader_idle)
{
    const std::string path = fixture_path("netpbm_8bit.pcx");
    ASSERT_EQ(pcx_load(path.c_str(), 0, 0), 0);
    const byte_vector indices = read_bytes(fixture_path("netpbm_8bit.idx"));
    ASSERT_EQ(calls.size(), 9u);
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(calls[y].x, 0);
        EXPECT_EQ(calls[y].y, y);
        EXPECT_EQ(calls[y].count, 37);
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(screen_driver.get_pixel(x, y) & 0xFF, indices[y * 37 + x]) << x << "," << y;
    }
    // The header still gives the size; the palette reached the palette store.
    EXPECT_EQ(pcx_width(pcx_header), 37);
    EXPECT_EQ(pcx_height(pcx_header), 9);
    EXPECT_EQ(std::memcmp(palette_store, pcx_palette, 768), 0);
    EXPECT_EQ(tool_state.pcx_file, nullptr);
    EXPECT_EQ(pcx_close(), FILE_NOT_CLOSED);
}

TEST_F(pcx_load_test, planar_picture_lands_at_x_y_with_the_colour_base)
{
    tool_state.pcx_color_base = 16;
    const std::string path = fixture_path("netpbm_planar.pcx");
    ASSERT_EQ(pcx_load(path.c_str(), 5, 7), 0);
    const byte_vector indices = read_bytes(fixture_path("netpbm_planar.idx"));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 45; ++x)
            ASSERT_EQ(screen_driver.get_pixel(5 + x, 7 + y) & 0xFF, indices[y * 45 + x] + 16) << x << "," << y;
    // The picture covers columns 5 to 49 and rows 7 to 13. These three pixels lie just left of,
    // right of and below it and must stay untouched.
    EXPECT_EQ(screen_driver.get_pixel(4, 7), 0);
    EXPECT_EQ(screen_driver.get_pixel(50, 7), 0);
    EXPECT_EQ(screen_driver.get_pixel(5, 14), 0);
    // Base 16 moves colour 0 to palette entry 16, whose red component is byte 48.
    EXPECT_EQ(palette_store[3 * 16], pcx_colormap16[0]);
}

TEST_F(pcx_load_test, picture_without_rows_or_columns_draws_nothing_and_succeeds)
{
    pcx_fields no_rows;
    no_rows.y_min = 5;
    no_rows.y_max = 2;
    pcx_fields no_columns;
    no_columns.x_min = 9;
    no_columns.x_max = 2;
    no_columns.y_max = 3;
    for (const pcx_fields& f : {no_rows, no_columns}) {
        // The heights and widths come out negative (2 - 5 + 1 = -2 rows, 2 - 9 + 1 = -6 columns).
        // Data bytes are present all the same, so nothing is drawn because of the size and not for
        // lack of data.
        const std::string path = write_file("e.pcx", pcx_file_bytes(f, {1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(pcx_load(path.c_str(), 0, 0), 0);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(tool_state.pcx_file, nullptr);
    }
}

TEST_F(pcx_load_test, open_failures_are_passed_on)
{
    pcx_fields wide;
    wide.x_max = 2045;
    wide.line_bytes = 2046;
    const std::string path = write_file("wide.pcx", pcx_file_bytes(wide, {}));
    EXPECT_EQ(pcx_load(path.c_str(), 0, 0), PCX_LINE_TO_LONG);
    EXPECT_EQ(pcx_load((dir_ / "missing.pcx").c_str(), 0, 0), FILE_OPEN_ERROR);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tool_state.pcx_file, nullptr);
}

TEST_F(pcx_test, load_without_graphics_mode_gives_10_and_does_not_touch_the_file)
{
    const std::string path = fixture_path("netpbm_8bit.pcx");
    // An arbitrary marker: finding it unchanged shows that the mode check comes before anything
    // that sets the status.
    tool_state.pcx_status = 55;
    EXPECT_EQ(pcx_load(path.c_str(), 0, 0), TOOL_NO_VESA_MODE_ACTIVE);
    EXPECT_EQ(tool_state.pcx_status, 55);
    EXPECT_EQ(tool_state.pcx_header_valid, 0);
    EXPECT_EQ(pcx_header.x_max, 0);
}

}  // namespace
