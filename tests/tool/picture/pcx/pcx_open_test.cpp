// Opening and closing: header classification, the width limit, short files, the reader slot.
#include <algorithm>

#include "tests/tool/picture/pcx/pcx_test_files.h"

namespace {

// Writes small PCX files and checks what pcx_open, pcx_close and the row functions return and
// leave in tool_state. The reader has a single slot, so opening a picture closes the one before
// it, and expect_idle describes that slot when it is empty. fields builds the headers, header_case
// pairs them with the expected code and kind, and the single tests cover missing or short files,
// failed allocation and exhausted data. Header, kind and palette are expected to outlive the
// close, while file, block buffer and row pointer are not.
void expect_idle()
{
    EXPECT_EQ(tool_state.pcx_file, nullptr);
    EXPECT_EQ(tool_state.pcx_buffer, nullptr);
    EXPECT_EQ(tool_state.row_data, nullptr);
    EXPECT_EQ(tool_state.pcx_more_data, 0);
}

struct header_case {
    const char* label;
    pcx_fields fields;
    int code;
    // A picture refused for its width ends as unsupported too, even if its bits and planes alone
    // would fit.
    int kind;  // pcx_kind afterwards
};

void PrintTo(const header_case& c, std::ostream* out)
{
    *out << c.label;
}

// Leaves y_min and y_max at their defaults. The width follows from the corners as x_max - x_min +
// 1, independently of line_bytes, so the two can be made to disagree.
pcx_fields fields(std::uint8_t bits, std::uint8_t planes, std::uint16_t x_min, std::uint16_t x_max,
                  std::uint16_t line_bytes)
{
    pcx_fields f;
    f.bits_per_pixel = bits;
    f.planes = planes;
    f.x_min = x_min;
    f.x_max = x_max;
    f.line_bytes = line_bytes;
    return f;
}

// Bits and planes alone decide the kind, so zero in these three bytes must still open as a
// 256-colour picture.
pcx_fields anonymous_header()
{
    pcx_fields f = fields(8, 1, 0, 3, 4);
    f.manufacturer = 0;
    f.version = 0;
    f.encoding = 0;
    return f;
}

class pcx_open_header : public pcx_test, public ::testing::WithParamInterface<header_case> {};

TEST_P(pcx_open_header, gives_code_and_kind)
{
    const header_case& c = GetParam();
    // Data bytes of 0x01 are below 0xC0 and therefore plain values, not run counts.
    const std::string path = write_file("h.pcx", pcx_file_bytes(c.fields, byte_vector(64, 0x01)));
    EXPECT_EQ(pcx_open(path.c_str()), c.code);
    EXPECT_EQ(tool_state.pcx_status, c.code);
    EXPECT_EQ(tool_state.pcx_kind, c.kind);
    if (c.code == 0) {
        EXPECT_NE(tool_state.pcx_file, nullptr);
        EXPECT_EQ(tool_state.row_data, row_buffer);
        EXPECT_EQ(tool_state.pcx_header_valid, 1);
        // With x_min 10 and x_max 5 the width is 5 - 10 + 1 = -4. The open still succeeds, but the
        // row length is held at 0.
        EXPECT_EQ(tool_state.row_length, std::max(pcx_width(pcx_header), 0));
        EXPECT_EQ(pcx_close(), 0);
    } else {
        EXPECT_EQ(tool_state.pcx_header_valid, 0);
    }
    expect_idle();
}

// The width limit is tested from both sides: columns 0 to 2044 and 1000 to 3044 are both 2045 wide
// and pass, 0 to 2045 is 2046 wide and fails. The limit counts pixels, so a planar picture with
// only 256 bytes per plane fails as well. The kind is judged before the width, which is why
// rgb24_width9000 reports the unsupported kind and not the long line.
INSTANTIATE_TEST_SUITE_P(
    headers, pcx_open_header,
    ::testing::Values(
        header_case{"colours256", fields(8, 1, 0, 3, 4), 0, pcx_kind_256},
        header_case{"planar16", fields(1, 4, 0, 3, 1), 0, pcx_kind_planar},
        header_case{"rgb24", fields(8, 3, 0, 3, 4), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"mono", fields(1, 1, 0, 3, 1), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"packed4", fields(4, 1, 0, 3, 2), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"packed2", fields(2, 1, 0, 3, 1), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"planes2", fields(1, 2, 0, 3, 1), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"planes0", fields(8, 0, 0, 3, 4), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"all_zero", fields(0, 0, 0, 0, 0), PCX_UNSUPPORTED_KIND, pcx_kind_unsupported},
        header_case{"width2045", fields(8, 1, 0, 2044, 2046), 0, pcx_kind_256},
        header_case{"width2045_offset", fields(8, 1, 1000, 3044, 2046), 0, pcx_kind_256},
        header_case{"width2046", fields(8, 1, 0, 2045, 2046), PCX_LINE_TO_LONG, pcx_kind_unsupported},
        header_case{"planar_width2046", fields(1, 4, 0, 2045, 256), PCX_LINE_TO_LONG,
                    pcx_kind_unsupported},
        header_case{"width65535", fields(8, 1, 1, 65535, 4), PCX_LINE_TO_LONG, pcx_kind_unsupported},
        header_case{"rgb24_width9000", fields(8, 3, 0, 9000, 4), PCX_UNSUPPORTED_KIND,
                    pcx_kind_unsupported},
        header_case{"x_max_below_x_min", fields(8, 1, 10, 5, 4), 0, pcx_kind_256},
        header_case{"anonymous_maker_and_encoding", anonymous_header(), 0, pcx_kind_256}),
    [](const ::testing::TestParamInfo<header_case>& info) { return std::string(info.param.label); });

TEST_F(pcx_test, header_fields_are_little_endian_at_their_offsets)
{
    // The two bytes of each 16-bit value differ, so reading them in the wrong order or at a
    // neighbouring offset gives another number.
    pcx_fields f = fields(8, 1, 0x0102, 0x0304, 0x0A0B);
    f.manufacturer = 0x0A;
    f.version = 0x05;
    f.encoding = 0x01;
    f.y_min = 0x0506;
    f.y_max = 0x0708;
    f.h_dpi = 0x1112;
    f.v_dpi = 0x1314;
    f.palette_info = 0x2122;
    for (int i = 0; i < 48; ++i)
        f.colormap.push_back(static_cast<std::uint8_t>(i + 1));
    const pcx_header_record h = pcx_header_from_bytes(pcx_header_bytes(f).data());
    EXPECT_EQ(h.manufacturer, 0x0A);
    EXPECT_EQ(h.version, 0x05);
    EXPECT_EQ(h.encoding, 0x01);
    EXPECT_EQ(h.bits_per_pixel, 8);
    EXPECT_EQ(h.x_min, 0x0102);
    EXPECT_EQ(h.y_min, 0x0506);
    EXPECT_EQ(h.x_max, 0x0304);
    EXPECT_EQ(h.y_max, 0x0708);
    EXPECT_EQ(h.h_dpi, 0x1112);
    EXPECT_EQ(h.v_dpi, 0x1314);
    EXPECT_EQ(h.colormap[0], 1);
    EXPECT_EQ(h.colormap[47], 48);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.line_bytes, 0x0A0B);
    EXPECT_EQ(h.palette_info, 0x2122);
    // 772 - 258 + 1 = 515: both corners belong to the picture.
    EXPECT_EQ(pcx_width(h), 0x0304 - 0x0102 + 1);
    EXPECT_EQ(pcx_height(h), 0x0708 - 0x0506 + 1);
}

TEST_F(pcx_test, missing_file_gives_100_and_keeps_the_previous_header)
{
    const std::string good = write_file("good.pcx", pcx_file_bytes(fields(8, 1, 0, 6, 8), {}));
    // This picture is deliberately left open. The failing open that follows must close it and yet
    // keep its header, which the x_max of 6 shows.
    ASSERT_EQ(pcx_open(good.c_str()), 0);
    const std::string missing = (dir_ / "missing.pcx").string();
    EXPECT_EQ(pcx_open(missing.c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
    EXPECT_EQ(pcx_header.x_max, 6);
    expect_idle();
    EXPECT_EQ(pcx_open(nullptr), FILE_OPEN_ERROR);
}

TEST_F(pcx_test, file_shorter_than_the_header_is_refused)
{
    byte_vector bytes = pcx_header_bytes(fields(8, 1, 0, 3, 4));
    // A PCX header takes 128 bytes, so this one breaks off after the colormap has ended but before
    // the record is complete.
    bytes.resize(100);
    const std::string path = write_file("short.pcx", bytes);
    EXPECT_EQ(pcx_open(path.c_str()), PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(tool_state.pcx_kind, pcx_kind_unsupported);
    expect_idle();
    const std::string empty = write_file("empty.pcx", {});
    EXPECT_EQ(pcx_open(empty.c_str()), PCX_UNSUPPORTED_KIND);
    expect_idle();
}

TEST_F(pcx_test, no_memory_for_the_block_buffer_gives_300_with_the_new_header)
{
    const std::string path = write_file("a.pcx", pcx_file_bytes(fields(8, 1, 0, 9, 10), {}));
    // The allocation comes after the header has been read, so the new x_max of 9 is visible
    // although the open fails and the file must be closed again.
    pcx_buffer_allocation_fails = true;
    EXPECT_EQ(pcx_open(path.c_str()), GENERIC_MEMORY_NOT_AVAILABLE);
    EXPECT_EQ(pcx_header.x_max, 9);
    expect_idle();
}

TEST_F(pcx_test, open_closes_the_picture_open_before)
{
    const std::string a = write_file("a.pcx", pcx_file_bytes(fields(8, 1, 0, 3, 4), {1, 2, 3, 4}));
    const std::string b = write_file("b.pcx", pcx_file_bytes(fields(8, 1, 0, 1, 2), {7, 8}));
    ASSERT_EQ(pcx_open(a.c_str()), 0);
    // No close comes between the two opens. The row then holds the second file's 7 and 8, and a
    // single pcx_close empties the slot, so the next one finds nothing to close.
    ASSERT_EQ(pcx_open(b.c_str()), 0);
    EXPECT_EQ(pcx_read_row(), 0);
    EXPECT_EQ(row_buffer[0], 7);
    EXPECT_EQ(row_buffer[1], 8);
    EXPECT_EQ(pcx_close(), 0);
    EXPECT_EQ(pcx_close(), FILE_NOT_CLOSED);
    EXPECT_EQ(tool_state.pcx_status, FILE_NOT_CLOSED);
    expect_idle();
}

TEST_F(pcx_test, header_kind_and_palette_survive_close)
{
    pcx_fields f = fields(8, 1, 0, 3, 4);
    f.y_max = 1;
    byte_vector palette(768, 0);
    // Byte 3 is the red component of entry 1. At 40 it stays below the scaling threshold and is
    // stored unchanged.
    palette[3] = 40;
    const std::string path =
        write_file("a.pcx", pcx_file_bytes(f, {1, 2, 3, 4, 5, 6, 7, 8}, palette));
    ASSERT_EQ(pcx_open(path.c_str()), 0);
    ASSERT_EQ(pcx_close(), 0);
    EXPECT_EQ(pcx_header.y_max, 1);
    EXPECT_EQ(tool_state.pcx_kind, pcx_kind_256);
    EXPECT_EQ(tool_state.pcx_header_valid, 1);
    EXPECT_EQ(pcx_palette[3], 40);
    // Rows asked for with no picture open change nothing and still report 0.
    row_buffer[0] = 99;
    // With no picture open the row functions report 0 like a successful read, so callers cannot
    // use the result to tell whether a row was delivered.
    EXPECT_EQ(pcx_read_row(), 0);
    EXPECT_EQ(pcx_read_planar_row(0), 0);
    EXPECT_EQ(row_buffer[0], 99);
}

TEST_F(pcx_test, fill_after_the_data_is_exhausted_gives_800_and_keeps_the_position)
{
    const std::string path = write_file("a.pcx", pcx_file_bytes(fields(8, 1, 0, 3, 4), {1, 2, 3, 4}));
    ASSERT_EQ(pcx_open(path.c_str()), 0);
    EXPECT_EQ(tool_state.pcx_more_data, 0);  // four bytes: a short block
    EXPECT_EQ(tool_state.pcx_bytes_held, 4);
    // The row is four pixels wide and takes all four bytes held, which puts the position at the
    // end of the block.
    ASSERT_EQ(pcx_read_row(), 0);
    EXPECT_EQ(tool_state.pcx_pos, 4);
    EXPECT_EQ(pcx_fill(), PCX_FILE_END);
    EXPECT_EQ(tool_state.pcx_pos, 4);
    // pcx_fill reports the end of the data, but a row read past that end still returns 0 and
    // leaves the status at 0.
    EXPECT_EQ(pcx_read_row(), 0);
    EXPECT_EQ(tool_state.pcx_status, 0);
    EXPECT_EQ(pcx_close(), 0);
}

}  // namespace

namespace {

TEST_F(pcx_test, any_maker_version_and_encoding_is_decoded_as_run_length_data)
{
    // 0xC2 has its two top bits set, so its low six bits are a count: two pixels of value 7. The
    // bytes 1 and 2 are plain values and complete the row of four.
    const std::string path = write_file("z.pcx", pcx_file_bytes(anonymous_header(), {0xC2, 7, 1, 2}));
    const auto rows = decode_rows(path, 1);
    EXPECT_EQ(rows[0], (byte_vector{7, 7, 1, 2}));
}

}  // namespace
