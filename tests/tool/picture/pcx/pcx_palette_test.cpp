// Picture palettes: the 6-bit scaling rule, the screen palette, short files, the colour base
// and the palette-only operations.
#include <cstring>

#include "tests/tool/picture/pcx/pcx_test_files.h"

namespace {

// Builds files with known palettes and follows the colours to the places they may end up. pcx_open
// fills pcx_palette and the screen's palette_store, pcx_load_palette fills pcx_palette alone, and
// pcx_get_palette writes only to the caller's buffer. A 256-colour file carries its palette in its
// last 768 bytes and a planar one in the header's colormap, where pcx_color_base decides which
// entries it fills. The switches in tool_state have to be set before the call that reads the
// palette.
pcx_fields colours256()
{
    return pcx_fields{};  // 4 x 1, line_bytes 4
}

// One byte per plane covers the eight pixels, so a row takes four decoded bytes.
pcx_fields planar16()
{
    pcx_fields f;
    f.bits_per_pixel = 1;
    f.planes = 4;
    f.x_max = 7;
    f.line_bytes = 1;
    return f;
}

// Palette whose component j is j % (top + 1) and whose last component is top, the largest.
byte_vector ramp(int bytes, int top)
{
    byte_vector rgb(static_cast<std::size_t>(bytes));
    for (int j = 0; j < bytes; ++j)
        rgb[j] = static_cast<std::uint8_t>(j % (top + 1));
    // A short ramp may never reach top by itself: 48 bytes with top 193 only climb to 47. Without
    // this line the planar cases would stay below the threshold whatever top says.
    rgb[bytes - 1] = static_cast<std::uint8_t>(top);
    return rgb;
}

struct scale_case {
    const char* label;
    bool planar;
    int top;
    // Whether the whole palette is expected divided by four. One large component is enough to
    // scale the small ones too.
    bool scaled;
};

void PrintTo(const scale_case& c, std::ostream* out)
{
    *out << c.label;
}

class pcx_palette_scaling : public pcx_test, public ::testing::WithParamInterface<scale_case> {};

TEST_P(pcx_palette_scaling, divides_by_four_only_above_192)
{
    const scale_case& c = GetParam();
    const int bytes = c.planar ? 48 : 768;
    const byte_vector rgb = ramp(bytes, c.top);
    pcx_fields f = c.planar ? planar16() : colours256();
    if (c.planar)
        f.colormap = rgb;
    const byte_vector data{0, 0, 0, 0};
    // The planar palette travels in the header, so that file gets no palette at its end.
    const std::string path = write_file("s.pcx", pcx_file_bytes(f, data, c.planar ? byte_vector{} : rgb));
    ASSERT_EQ(pcx_open(path.c_str()), 0);
    for (int j = 0; j < bytes; ++j) {
        // With top 193 the largest component becomes 48 and a 3 becomes 0, while with top 192 both
        // stay as they are.
        const int expected = c.scaled ? rgb[j] >> 2 : rgb[j];
        ASSERT_EQ(pcx_palette[j], expected) << j;
        ASSERT_EQ(palette_store[j], expected) << j;
    }
    if (c.planar) {
        // The 16 colours are also kept on their own in pcx_colormap16, and the scaling must have
        // reached that copy as well.
        for (int j = 0; j < 48; ++j)
            ASSERT_EQ(pcx_colormap16[j], c.scaled ? rgb[j] >> 2 : rgb[j]) << j;
    }
    EXPECT_GT(vbe_platform_counters().palette_loads, 0);
}

INSTANTIATE_TEST_SUITE_P(
    largest_component, pcx_palette_scaling,
    ::testing::Values(scale_case{"colours256_63", false, 63, false},
                      scale_case{"colours256_192", false, 192, false},
                      scale_case{"colours256_193", false, 193, true},
                      scale_case{"colours256_255", false, 255, true},
                      scale_case{"planar16_192", true, 192, false},
                      scale_case{"planar16_193", true, 193, true}),
    [](const ::testing::TestParamInfo<scale_case>& info) { return std::string(info.param.label); });

// A 256-colour file must hold 768 bytes behind its header for a palette; a shorter one has an
// all-zero palette, and nothing before the start of the file is read.
class pcx_short_palette : public pcx_test, public ::testing::WithParamInterface<int> {};

TEST_P(pcx_short_palette, is_zero_unless_768_bytes_follow_the_header)
{
    const int after_header = GetParam();
    byte_vector tail(static_cast<std::size_t>(after_header));
    // Values run from 1 to 60: never 0, so a byte taken from a tail that is too short would be
    // noticed, and low enough not to be scaled.
    for (int j = 0; j < after_header; ++j)
        tail[j] = static_cast<std::uint8_t>(1 + j % 60);
    // Filled with a marker, so that zeros afterwards prove the open cleared the palette.
    std::fill(pcx_palette, pcx_palette + 768, 77);
    const std::string path = write_file("p.pcx", pcx_file_bytes(colours256(), tail));
    ASSERT_EQ(pcx_open(path.c_str()), 0);
    for (int j = 0; j < 768; ++j) {
        // With exactly 768 bytes the palette is the whole tail. One byte fewer gives zeros
        // throughout, not a partly filled palette.
        const int expected = after_header >= 768 ? tail[after_header - 768 + j] : 0;
        ASSERT_EQ(pcx_palette[j], expected) << j;
    }
    byte_vector buffer(768, 77);
    // Reading the palette alone must follow the same rule, so a short file succeeds and overwrites
    // the markers in the buffer with zeros.
    EXPECT_EQ(pcx_get_palette(buffer.data(), path.c_str()), 0);
    EXPECT_EQ(buffer, byte_vector(pcx_palette, pcx_palette + 768));
}

INSTANTIATE_TEST_SUITE_P(bytes_after_the_header, pcx_short_palette, ::testing::Values(0, 10, 767, 768));

TEST_F(pcx_test, no_palette_is_set_while_pcx_set_palette_is_cleared)
{
    tool_state.pcx_set_palette = 0;
    // The ramp holds 5 at byte 5, so the zeros below can only mean that the palette was left out.
    const std::string path = write_file("a.pcx", pcx_file_bytes(colours256(), {1, 2, 3, 4}, ramp(768, 60)));
    ASSERT_EQ(pcx_open(path.c_str()), 0);
    EXPECT_EQ(pcx_palette[5], 0);
    EXPECT_EQ(palette_store[5], 0);
    EXPECT_EQ(vbe_platform_counters().palette_loads, 0);
}

TEST_F(pcx_test, colour_base_near_the_end_wraps_palette_entries_like_pixel_values)
{
    pcx_fields f = planar16();
    for (int i = 0; i < 16; ++i)
        f.colormap.insert(f.colormap.end(), {static_cast<std::uint8_t>(i + 1), 0, static_cast<std::uint8_t>(40 + i)});
    // Base 250 puts colours 0 to 5 in entries 250 to 255 and colours 6 to 15 in entries 0 to 9.
    // Pixel values wrap the same way: 7 becomes 1 and 15 becomes 9.
    tool_state.pcx_color_base = 250;
    // 0xFF would be read as a run count, so it is written as a run of one behind 0xC1. 0x7F is
    // below 0xC0 and can stand alone.
    const std::string path = write_file("w.pcx", pcx_file_bytes(f, {0xC1, 0xFF, 0xC1, 0xFF, 0xC1, 0xFF, 0x7F}));
    const auto rows = decode_rows(path, 1);
    // Pixel 0 has planes 0-2 set (value 7), the others all four (value 15).
    EXPECT_EQ(rows[0][0], (250 + 7) & 0xFF);
    EXPECT_EQ(rows[0][1], (250 + 15) & 0xFF);
    for (int i = 0; i < 16; ++i) {
        const int entry = (250 + i) & 0xFF;
        EXPECT_EQ(pcx_palette[3 * entry], i + 1) << i;
        EXPECT_EQ(pcx_palette[3 * entry + 2], 40 + i) << i;
        EXPECT_EQ(palette_store[3 * entry], i + 1) << i;
        EXPECT_EQ(palette_store[3 * entry + 2], 40 + i) << i;
    }
    // Entries 10 and 249 are the direct neighbours of the wrapped range, so a write beyond either
    // end would show here.
    EXPECT_EQ(palette_store[3 * 10], 0);
    EXPECT_EQ(palette_store[3 * 249], 0);
    EXPECT_EQ(pcx_palette[3 * 249], 0);
}

TEST_F(pcx_test, get_palette_results)
{
    byte_vector rgb = ramp(768, 200);
    const std::string colours = write_file("c.pcx", pcx_file_bytes(colours256(), {1, 2, 3, 4}, rgb));
    pcx_fields p = planar16();
    p.colormap = ramp(48, 40);
    const std::string planar = write_file("p.pcx", pcx_file_bytes(p, {0, 0, 0, 0}));
    pcx_fields r = colours256();
    r.planes = 3;
    const std::string rgb24 = write_file("r.pcx", pcx_file_bytes(r, {0, 0, 0, 0}, rgb));
    const std::string missing = (dir_ / "missing.pcx").string();
    byte_vector buffer(768, 0);

    // The marker separates two groups of results: null arguments and a planar file return 1 or 2
    // without touching the status, while an unsupported kind or a missing file is recorded in it.
    tool_state.pcx_status = 55;
    EXPECT_EQ(pcx_get_palette(nullptr, colours.c_str()), 1);
    EXPECT_EQ(pcx_get_palette(buffer.data(), nullptr), 1);
    EXPECT_EQ(pcx_get_palette(buffer.data(), planar.c_str()), 2);
    EXPECT_EQ(tool_state.pcx_status, 55);
    EXPECT_EQ(pcx_get_palette(buffer.data(), rgb24.c_str()), PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(tool_state.pcx_status, PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(pcx_get_palette(buffer.data(), missing.c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
    // None of the failing calls may have written to the buffer.
    EXPECT_EQ(buffer, byte_vector(768, 0));
    EXPECT_EQ(pcx_get_palette(buffer.data(), colours.c_str()), 0);
    EXPECT_EQ(tool_state.pcx_status, 0);
    // The largest component is 200, so the caller receives scaled values, just as pcx_open would
    // store them.
    for (int j = 0; j < 768; ++j)
        ASSERT_EQ(buffer[j], rgb[j] >> 2) << j;
    EXPECT_EQ(palette_store[5], 0);  // the screen palette is not touched
}

TEST_F(pcx_test, get_palette_leaves_the_open_picture_alone)
{
    const std::string a = write_file("a.pcx", pcx_file_bytes(colours256(), {1, 2, 3, 4}, ramp(768, 10)));
    const std::string b = write_file("b.pcx", pcx_file_bytes(colours256(), {5, 6, 7, 8}, ramp(768, 20)));
    ASSERT_EQ(pcx_open(a.c_str()), 0);
    byte_vector buffer(768, 0);
    EXPECT_EQ(pcx_get_palette(buffer.data(), b.c_str()), 0);
    EXPECT_EQ(buffer[20], 20);
    // The open picture keeps its place in the data: its first row is still to come, and
    // pcx_palette still holds its ramp, 20 % 11 = 9.
    EXPECT_EQ(pcx_read_row(), 0);
    EXPECT_EQ(row_buffer[0], 1);
    EXPECT_EQ(pcx_palette[20], 20 % 11);
    EXPECT_EQ(pcx_close(), 0);
}

TEST_F(pcx_test, load_palette_fills_pcx_palette_only)
{
    const std::string small = write_file("small.pcx", pcx_file_bytes(colours256(), {1, 2, 3, 4}, ramp(768, 10)));
    const std::string colours = write_file("c.pcx", pcx_file_bytes(colours256(), {1, 2, 3, 4}, ramp(768, 255)));
    ASSERT_EQ(pcx_open(small.c_str()), 0);
    ASSERT_EQ(pcx_close(), 0);
    // A copy of the whole record, so that a change to any field by pcx_load_palette is caught.
    const pcx_header_record before = pcx_header;

    EXPECT_EQ(pcx_load_palette(colours.c_str()), 0);
    EXPECT_EQ(tool_state.pcx_status, 0);
    EXPECT_EQ(tool_state.pcx_file, nullptr);
    EXPECT_EQ(pcx_palette[200], 200 >> 2);
    EXPECT_EQ(palette_store[200], 200 % 11);  // still the palette of the picture opened before
    EXPECT_EQ(std::memcmp(&pcx_header, &before, sizeof before), 0);

    EXPECT_EQ(pcx_load_palette((dir_ / "missing.pcx").c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
}

TEST_F(pcx_test, load_palette_of_a_planar_file_goes_to_the_colour_base)
{
    pcx_fields p = planar16();
    p.colormap = ramp(48, 47);
    const std::string planar = write_file("p.pcx", pcx_file_bytes(p, {0, 0, 0, 0}));
    tool_state.pcx_color_base = 100;
    EXPECT_EQ(pcx_load_palette(planar.c_str()), 0);
    // Base 100 starts at byte 3 * 100 = 300, and sixteen colours end at byte 347. Bytes 299 and
    // 348 next to that range must stay 0.
    for (int j = 0; j < 48; ++j)
        ASSERT_EQ(pcx_palette[300 + j], j) << j;
    EXPECT_EQ(pcx_palette[299], 0);
    EXPECT_EQ(pcx_palette[348], 0);
}

TEST_F(pcx_test, load_palette_refuses_while_a_picture_is_open_and_ignores_other_kinds)
{
    const std::string a = write_file("a.pcx", pcx_file_bytes(colours256(), {1, 2, 3, 4}, ramp(768, 10)));
    pcx_fields r = colours256();
    r.planes = 3;
    const std::string rgb24 = write_file("r.pcx", pcx_file_bytes(r, {0, 0, 0, 0}, ramp(768, 30)));
    ASSERT_EQ(pcx_open(a.c_str()), 0);
    std::FILE* open_file = tool_state.pcx_file;
    // The refusal comes from the open picture and not from the file's kind: the same file gives 0
    // once the picture is closed.
    EXPECT_EQ(pcx_load_palette(rgb24.c_str()), PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(tool_state.pcx_file, open_file);
    EXPECT_EQ(pcx_read_row(), 0);
    EXPECT_EQ(row_buffer[3], 4);
    ASSERT_EQ(pcx_close(), 0);

    EXPECT_EQ(pcx_load_palette(rgb24.c_str()), 0);
    // The file's own ramp would have put 25 here, while the palette of the first picture has 25 %
    // 11 = 3.
    EXPECT_EQ(pcx_palette[25], 25 % 11);  // unchanged: a 24-bit file has no palette to read
}

}  // namespace
