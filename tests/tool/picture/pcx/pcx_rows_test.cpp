// The row decoders: run-length bytes, padding, clipping of runs, planes, block boundaries and
// truncated files.
#include "tests/tool/picture/pcx/pcx_test_files.h"

namespace {

// Run-length code for n zero bytes.
byte_vector zeros(int n)
{
    byte_vector code;
    for (; n >= 63; n -= 63)
        code.insert(code.end(), {0xFF, 0x00});
    if (n > 0)
        code.insert(code.end(), {static_cast<std::uint8_t>(0xC0 | n), 0x00});
    return code;
}

byte_vector join(std::initializer_list<byte_vector> parts)
{
    byte_vector all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

pcx_fields picture(std::uint8_t bits, std::uint8_t planes, int width, int line_bytes, int height)
{
    pcx_fields f;
    f.bits_per_pixel = bits;
    f.planes = planes;
    f.x_max = static_cast<std::uint16_t>(width - 1);
    f.y_max = static_cast<std::uint16_t>(height - 1);
    f.line_bytes = static_cast<std::uint16_t>(line_bytes);
    return f;
}

struct row_case {
    const char* label;
    std::uint8_t bits;  // 8: one plane; 1: four planes
    int width;
    int line_bytes;
    int color_base;
    byte_vector data;
    std::vector<byte_vector> rows;
};

void PrintTo(const row_case& c, std::ostream* out)
{
    *out << c.label;
}

class pcx_rows : public pcx_test, public ::testing::WithParamInterface<row_case> {};

TEST_P(pcx_rows, decode_to)
{
    const row_case& c = GetParam();
    const auto height = static_cast<int>(c.rows.size());
    const pcx_fields f = picture(c.bits, c.bits == 8 ? 1 : 4, c.width, c.line_bytes, height);
    tool_state.pcx_color_base = c.color_base;
    const auto rows = decode_rows(write_file("r.pcx", pcx_file_bytes(f, c.data)), height);
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(rows[y], c.rows[y]) << "row " << y;
    EXPECT_EQ(pcx_close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    colours256, pcx_rows,
    ::testing::Values(
        row_case{"count_zero_gives_no_pixel", 8, 4, 4, 0, {0xC0, 0x55, 1, 2, 3, 4}, {{1, 2, 3, 4}}},
        row_case{"high_values_come_through_runs", 8, 4, 4, 0, {0xC1, 0xC5, 1, 0xC2, 0xFF},
                 {{0xC5, 1, 0xFF, 0xFF}}},
        row_case{"padding_byte_is_dropped", 8, 3, 4, 0, {1, 2, 3, 9, 4, 5, 6, 9}, {{1, 2, 3}, {4, 5, 6}}},
        row_case{"run_longer_than_the_row_is_clipped", 8, 4, 4, 0, {0xC6, 9, 1, 2, 3, 4},
                 {{9, 9, 9, 9}, {1, 2, 3, 4}}},
        row_case{"longest_run", 8, 66, 66, 0, {0xFF, 7, 0xC3, 8},
                 {join({byte_vector(63, 7), byte_vector(3, 8)})}},
        row_case{"line_bytes_below_width_leaves_zeros", 8, 6, 4, 0, {1, 2, 3, 4, 5, 6, 7, 8},
                 {{1, 2, 3, 4, 0, 0}, {5, 6, 7, 8, 0, 0}}},
        row_case{"line_bytes_zero_takes_no_data", 8, 3, 0, 0, {1, 2}, {{0, 0, 0}, {0, 0, 0}}},
        row_case{"truncated_rows_are_zero", 8, 4, 4, 0, {1, 2, 3, 4, 5, 6},
                 {{1, 2, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}}},
        row_case{"truncated_after_a_count_byte", 8, 4, 4, 0, {1, 0xC3}, {{1, 0, 0, 0}, {0, 0, 0, 0}}}),
    [](const ::testing::TestParamInfo<row_case>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    planar16, pcx_rows,
    ::testing::Values(
        row_case{"planes_0_and_2_give_base_plus_5", 1, 8, 1, 32, {0x80, 0x00, 0x80, 0x00},
                 {{37, 32, 32, 32, 32, 32, 32, 32}}},
        row_case{"plane_weights_and_bit_order", 1, 8, 1, 0, {0x01, 0x02, 0x04, 0x08},
                 {{0, 0, 0, 0, 8, 4, 2, 1}}},
        row_case{"run_continues_into_the_next_plane", 1, 8, 1, 0, {0xC2, 0xFF, 0x00, 0x00},
                 {byte_vector(8, 3)}},
        row_case{"run_past_the_fourth_plane_is_clipped", 1, 8, 1, 0, {0xC6, 0xFF, 0x80, 0, 0, 0},
                 {byte_vector(8, 15), {1, 0, 0, 0, 0, 0, 0, 0}}},
        row_case{"values_wrap_modulo_256", 1, 8, 1, 250, {0xC3, 0xFF, 0x7F},
                 {{1, 9, 9, 9, 9, 9, 9, 9}}},
        row_case{"pixels_beyond_the_width_are_dropped", 1, 12, 2, 0, {0xC1, 0xF0, 0x0F, 0, 0, 0, 0, 0, 0},
                 {{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}}},
        row_case{"line_bytes_below_width_leaves_the_base", 1, 12, 1, 3, {0xC1, 0xFF, 0, 0, 0},
                 {{4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3}}},
        row_case{"line_bytes_zero_gives_the_base", 1, 8, 0, 7, {0xFF, 0xFF}, {byte_vector(8, 7)}},
        row_case{"truncated_planes_are_zero", 1, 8, 1, 0, {0xC1, 0xFF}, {byte_vector(8, 1), byte_vector(8, 0)}}),
    [](const ::testing::TestParamInfo<row_case>& info) { return std::string(info.param.label); });

// 100-pixel rows of literals: rows 0 ... 48 fill the first 4900 bytes of the data; row 49
// puts a run's count byte at data offset count_at, so the run may straddle two blocks.
class pcx_block_boundary : public pcx_test, public ::testing::WithParamInterface<int> {};

TEST_P(pcx_block_boundary, run_across_blocks_decodes)
{
    const int count_at = GetParam();
    byte_vector data;
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 100; ++x)
            data.push_back(static_cast<std::uint8_t>((x + y) % 150));
    const int literals = count_at - 4900;
    for (int x = 0; x < literals; ++x)
        data.push_back(0x21);
    data.push_back(static_cast<std::uint8_t>(0xC0 | (100 - literals)));
    data.push_back(0xEE);
    for (int x = 0; x < 100; ++x)
        data.push_back(static_cast<std::uint8_t>(x));
    ASSERT_EQ(data[count_at], 0xC0 | (100 - literals));

    const auto rows = decode_rows(write_file("b.pcx", pcx_file_bytes(picture(8, 1, 100, 100, 51), data)), 51);
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(rows[y][x], (x + y) % 150) << x << "," << y;
    byte_vector row49(100, 0xEE);
    std::fill(row49.begin(), row49.begin() + literals, 0x21);
    EXPECT_EQ(rows[49], row49);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(rows[50][x], x);
}

// 4998: the value is the last byte of the first block; 4999: the count byte is.
INSTANTIATE_TEST_SUITE_P(count_byte_at, pcx_block_boundary, ::testing::Values(4997, 4998, 4999));

// After the last, short block the block buffer still holds bytes of the block before it; the
// decoder must not take them.
class pcx_exhausted_data : public pcx_test, public ::testing::WithParamInterface<int> {};

TEST_P(pcx_exhausted_data, missing_bytes_are_zero_not_old_block_bytes)
{
    const int extra = GetParam();
    const byte_vector data(static_cast<std::size_t>(5000 + extra), 0x11);
    const auto rows =
        decode_rows(write_file("t.pcx", pcx_file_bytes(picture(8, 1, 100, 100, 53), data)), 53);
    EXPECT_EQ(rows[49], byte_vector(100, 0x11));
    byte_vector row50(100, 0);
    std::fill(row50.begin(), row50.begin() + extra, 0x11);
    EXPECT_EQ(rows[50], row50);
    EXPECT_EQ(rows[51], byte_vector(100, 0));
    EXPECT_EQ(rows[52], byte_vector(100, 0));
    EXPECT_EQ(tool_state.pcx_more_data, 0);
}

INSTANTIATE_TEST_SUITE_P(bytes_after_the_first_block, pcx_exhausted_data, ::testing::Values(0, 10));

TEST_F(pcx_test, line_bytes_beyond_the_row_buffer_are_decoded_and_dropped)
{
    // 3000 bytes per row: ten pixels, then runs of zeros and a marker 0x33 at the very end.
    byte_vector data;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 10; ++x)
            data.push_back(static_cast<std::uint8_t>(10 * y + x));
        data = join({data, zeros(2989), {0x33}});
    }
    const auto rows = decode_rows(write_file("w.pcx", pcx_file_bytes(picture(8, 1, 10, 3000, 3), data)), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(rows[y][x], 10 * y + x) << x << "," << y;
    EXPECT_EQ(tool_state.pcx_pos, static_cast<int>(data.size()));
}

TEST_F(pcx_test, planar_line_bytes_beyond_the_row_buffer_are_decoded_and_dropped)
{
    // 300 bytes per plane (2400 pixels, more than row_buffer holds); each plane starts with
    // one literal byte.
    auto row = [](std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3) {
        return join({{0xC1, p0}, zeros(299), {0xC1, p1}, zeros(299), {0xC1, p2}, zeros(299),
                     {0xC1, p3}, zeros(299)});
    };
    const byte_vector data = join({row(0xAA, 0x55, 0xF0, 0x0F), row(0, 0, 0, 0xFF)});
    const auto rows = decode_rows(write_file("p.pcx", pcx_file_bytes(picture(1, 4, 16, 300, 2), data)), 2);
    EXPECT_EQ(rows[0], (byte_vector{5, 6, 5, 6, 9, 10, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rows[1], (byte_vector{8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

// The format read byte by byte, as the reference for whole pictures of random codes: a byte of
// 0xC0 or more repeats the next byte (its low six bits) times, any other byte stands for
// itself; a row takes exactly row_bytes bytes (all its planes: a run goes on from one plane
// into the next), a run is cut at the row's end, missing data is 0.
std::vector<byte_vector> reference_stream_rows(const byte_vector& data, int row_bytes, int height)
{
    std::vector<byte_vector> rows;
    std::size_t at = 0;
    auto take = [&]() -> std::uint8_t { return at < data.size() ? data[at++] : 0; };
    for (int y = 0; y < height; ++y) {
        byte_vector row;
        while (static_cast<int>(row.size()) < row_bytes) {
            const std::uint8_t b = take();
            int count = 1;
            std::uint8_t value = b;
            if (b >= 0xC0) {
                count = b & 0x3F;
                value = take();
            }
            for (int k = 0; k < count && static_cast<int>(row.size()) < row_bytes; ++k)
                row.push_back(value);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<byte_vector> reference_rows(const byte_vector& data, int line_bytes, int keep, int height)
{
    auto rows = reference_stream_rows(data, line_bytes, height);
    for (auto& row : rows)
        row.resize(static_cast<std::size_t>(keep));
    return rows;
}

// Planar rows: four planes of line_bytes bytes; pixel j takes bit 7 - j % 8 of byte j / 8 of
// each plane p with weight 2^p.
std::vector<byte_vector> reference_planar_rows(const byte_vector& data, int line_bytes, int width,
                                               int height, int color_base)
{
    auto rows = reference_stream_rows(data, 4 * line_bytes, height);
    for (auto& row : rows) {
        byte_vector pixels(static_cast<std::size_t>(width), 0);
        for (int j = 0; j < width && j < 8 * line_bytes; ++j)
            for (int p = 0; p < 4; ++p)
                pixels[j] |= static_cast<std::uint8_t>(((row[p * line_bytes + j / 8] >> (7 - j % 8)) & 1) << p);
        for (auto& pixel : pixels)
            pixel = static_cast<std::uint8_t>(pixel + color_base);
        row = pixels;
    }
    return rows;
}

// Random codes: literal stretches, runs of every count (0 included), runs of run bytes, and
// chains of single-pixel runs whose values are themselves run bytes.
byte_vector random_codes(std::size_t bytes, std::uint32_t seed)
{
    std::uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1664525U + 1013904223U;
        return state >> 8;
    };
    byte_vector data;
    while (data.size() < bytes) {
        switch (next() % 4) {
        case 0:
            for (std::uint32_t k = 0, n = next() % 70; k < n; ++k)
                data.push_back(static_cast<std::uint8_t>(next() % 0xC0));
            break;
        case 1:
            data.push_back(static_cast<std::uint8_t>(0xC0 | (next() % 64)));
            data.push_back(static_cast<std::uint8_t>(next()));
            break;
        case 2:
            for (std::uint32_t k = 0, n = next() % 9; k < n; ++k)
                data.insert(data.end(), {0xC1, static_cast<std::uint8_t>(0xC0 | next())});
            break;
        default:
            data.push_back(static_cast<std::uint8_t>(next()));
            break;
        }
    }
    data.resize(bytes);
    return data;
}

struct random_case {
    std::uint8_t bits;  // 8: one plane; 1: four planes (colour base 16)
    int width;
    int line_bytes;
    int height;
    std::size_t data_bytes;  // below the bytes the rows need: the picture is truncated
};

void PrintTo(const random_case& c, std::ostream* out)
{
    *out << int{c.bits} << " bits, " << c.width << " wide, line_bytes " << c.line_bytes;
}

class pcx_random_rows : public pcx_test, public ::testing::WithParamInterface<random_case> {};

TEST_P(pcx_random_rows, decode_like_reading_byte_by_byte)
{
    const random_case& c = GetParam();
    const bool planar = c.bits == 1;
    const int color_base = planar ? 16 : 0;
    tool_state.pcx_color_base = color_base;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const byte_vector data = random_codes(c.data_bytes, seed * 7919U + static_cast<std::uint32_t>(c.width));
        const auto rows = decode_rows(
            write_file("r.pcx", pcx_file_bytes(picture(c.bits, planar ? 4 : 1, c.width, c.line_bytes, c.height), data)),
            c.height);
        const auto expected = planar ? reference_planar_rows(data, c.line_bytes, c.width, c.height, color_base)
                                     : reference_rows(data, c.line_bytes, c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(rows[y], expected[y]) << "seed " << seed << " row " << y;
        ASSERT_EQ(pcx_close(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    pictures, pcx_random_rows,
    ::testing::Values(random_case{8, 2045, 2046, 40, 60000}, random_case{8, 640, 640, 60, 30000},
                      random_case{8, 100, 3000, 12, 30000}, random_case{8, 1000, 1000, 30, 17000},
                      random_case{1, 800, 100, 40, 14000}, random_case{1, 2045, 256, 20, 18000},
                      random_case{1, 640, 80, 30, 8000}, random_case{1, 16, 300, 10, 10000}),
    [](const ::testing::TestParamInfo<random_case>& info) {
        return std::string(info.param.bits == 1 ? "planar_" : "") + std::to_string(info.param.width) + "_" +
               std::to_string(info.param.line_bytes);
    });

}  // namespace
