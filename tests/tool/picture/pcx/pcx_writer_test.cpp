// The PCX writer: exact header, run-length code and palette trailer; round trip through our
// reader; a saved picture as netpbm's pcxtoppm and Pillow decode it (their results are
// committed next to the file, made by tests/fixtures/pcx_writer/make_oracles.sh).
#include <cstdlib>
#include <filesystem>

#include "tests/tool/picture/mem_pic/mem_pic_fixture.h"
#include "tool/core/error_codes.h"
#include "tool/picture/pcx/pcx_writer.h"
#include "tool/screen/palette_store.h"

namespace fs = std::filesystem;

namespace {

std::string writer_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/pcx_writer/" + name;
}

// A palette that uses every 6-bit value, 63 included.
pixels test_palette()
{
    pixels rgb(768);
    // Modulo 64 keeps each component in the 6-bit range. In the first component i * 7 reaches all
    // 64 values, because 7 and 64 share no factor.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            rgb[i * 3 + k] = static_cast<std::uint8_t>((i * (k + 1) * 7 + k * 5 + (i == 255 ? 63 : 0)) % 64);
    // The formula gives 56 here (255 * 7 + 63 = 1848, modulo 64). Setting 63 lets the trailer test
    // check the largest scaled component, 63 * 4 = 252.
    rgb[255 * 3] = 63;
    return rgb;
}

// Tests draw on the screen, save a rectangle and inspect the file's bytes. SetUp loads the test
// palette after the base set-up, so every test body starts with known colours for the trailer.
class pcx_writer_test : public mem_pic_test {
protected:
    void SetUp() override
    {
        mem_pic_test::SetUp();
        const pixels rgb = test_palette();
        set_palette_range(0, 256, rgb.data());
    }

    void put_row(int x, int y, const pixels& row) const
    {
        screen_driver.copy_line_raw(x, y, row.data(), static_cast<std::uint16_t>(row.size()));
    }

    // The bytes of a saved file between its header and its palette trailer.
    static pixels encoded_part(const pixels& file)
    {
        // Needs a file of at least 128 + 769 = 897 bytes; with a shorter one the two iterators
        // would cross. Callers therefore assert that the save succeeded first.
        return pixels(file.begin() + 128, file.end() - 769);
    }

    // Just a path: no file is there until a save creates it, which the tests that expect no file
    // rely on.
    std::string out = dir.file("saved.pcx");
};

TEST_F(pcx_writer_test, header_and_palette_trailer)
{
    ASSERT_EQ(pcx_save(3, 4, 7, 2, out.c_str()), 0);
    const pixels file = read_bytes(out);
    ASSERT_GE(file.size(), 128u + 769u);
    // Bytes 4 to 7 (x_min, y_min) stay 0 although the saved area starts at (3, 4): the position on
    // the screen does not go into the file.
    pixels expected_header(128, 0);
    expected_header[0] = 10;
    expected_header[1] = 5;
    expected_header[2] = 1;
    expected_header[3] = 8;
    expected_header[8] = 6;    // x_max = w - 1
    expected_header[10] = 1;   // y_max = h - 1
    expected_header[12] = 7;   // h_dpi = w
    expected_header[14] = 2;   // v_dpi = h
    expected_header[65] = 1;
    expected_header[66] = 7;   // line_bytes = w, odd as it is
    expected_header[68] = 1;
    EXPECT_EQ(pixels(file.begin(), file.begin() + 128), expected_header);

    const pixels rgb = test_palette();
    // Braces make one byte of value 12, the palette marker; parentheses would make twelve zero
    // bytes.
    pixels trailer{12};
    for (std::uint8_t c : rgb)
        trailer.push_back(static_cast<std::uint8_t>(c * 4));
    EXPECT_EQ(pixels(file.end() - 769, file.end()), trailer);
    EXPECT_EQ(trailer[1 + 255 * 3], 252);
    // A save from the screen works through the shared row state and leaves it set to the saved
    // width. pcx_save_pixels, tested below, must not touch it.
    EXPECT_EQ(tool_state.row_length, 7);
    EXPECT_EQ(tool_state.row_data, row_buffer);
}

TEST_F(pcx_writer_test, header_fields_are_little_endian_for_large_sizes)
{
    ASSERT_EQ(pcx_save(0, 0, 300, 260, out.c_str()), 0);
    const pixels file = read_bytes(out);
    // Low byte first: x_max 299 = 256 + 43, y_max 259 = 256 + 3, h_dpi 300 = 256 + 44, v_dpi 260 =
    // 256 + 4.
    EXPECT_EQ(pixels(file.begin() + 8, file.begin() + 16), (pixels{43, 1, 3, 1, 44, 1, 4, 1}));
    EXPECT_EQ(pixels(file.begin() + 66, file.begin() + 68), (pixels{44, 1}));
}

// The unnamed namespace keeps this type apart from the row_case of the row decoder tests, which
// has other fields. The text in what becomes the test's name, so it must be unique in the suite
// and made of letters, digits and underscores.
struct row_case {
    const char* what;
    pixels row;
    pixels code;
};

class pcx_row_code_test : public pcx_writer_test, public ::testing::WithParamInterface<row_case> {};

TEST_P(pcx_row_code_test, row_is_encoded_exactly)
{
    const row_case& c = GetParam();
    put_row(20, 30, c.row);
    // The rectangle is one row high and exactly as wide as the drawn row, so the bytes between
    // header and trailer are the code of that row alone.
    ASSERT_EQ(pcx_save(20, 30, static_cast<int>(c.row.size()), 1, out.c_str()), 0);
    EXPECT_EQ(encoded_part(read_bytes(out)), c.code);
}

pixels repeated(int n, std::uint8_t v)
{
    return pixels(static_cast<std::size_t>(n), v);
}

// A run is 192 + count, then the value, with at most 63 per run: 100 fives become 63 (255) and 37
// (229). Single values up to 63 stand for themselves. From 64 on they get a run of one (193), even
// though the decoder would take values up to 191 as literals.
INSTANTIATE_TEST_SUITE_P(
    rows, pcx_row_code_test,
    ::testing::Values(
        row_case{"hundred_fives", repeated(100, 5), {255, 5, 229, 5}},
        row_case{"single_200_between_others", {1, 200, 2}, {1, 193, 200, 2}},
        row_case{"single_40", {7, 40, 8}, {7, 40, 8}},
        row_case{"two_tens", {10, 10}, {194, 10}},
        row_case{"values_63_and_64", {63, 64, 63}, {63, 193, 64, 63}},
        row_case{"values_191_and_192", {191, 192}, {193, 191, 193, 192}},
        row_case{"run_of_exactly_63", repeated(63, 9), {255, 9}},
        row_case{"run_of_64_of_255", repeated(64, 255), {255, 255, 193, 255}},
        row_case{"run_ends_at_row_end", {3, 4, 4}, {3, 196 - 2, 4}},
        row_case{"last_byte_literal", {9, 9, 9, 6}, {195, 9, 6}},
        row_case{"odd_width", {0, 0, 0, 1, 2, 2, 250}, {195, 0, 1, 194, 2, 193, 250}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(pcx_writer_test, no_run_crosses_the_end_of_a_row)
{
    // Both rows hold the same value, so an encoder that ignored row ends would write one run of 20
    // (212, 7). The reader cuts a run at the row's end, so the second row's pixels would be lost.
    put_row(0, 50, repeated(10, 7));
    put_row(0, 51, repeated(10, 7));
    ASSERT_EQ(pcx_save(0, 50, 10, 2, out.c_str()), 0);
    EXPECT_EQ(encoded_part(read_bytes(out)), (pixels{202, 7, 202, 7}));
}

TEST_F(pcx_writer_test, saved_area_loads_back_identically_with_our_reader)
{
    for (int y = 0; y < 40; ++y) {
        pixels row(333);
        // The divisor 1 + y % 7 varies the run length from 1 to 7 pixels from row to row.
        for (int x = 0; x < 333; ++x)
            row[x] = static_cast<std::uint8_t>((x / (1 + y % 7)) * 29 + y);
        put_row(100, 200 + y, row);
    }
    const pixels area = screen_rect(100, 200, 333, 40);
    ASSERT_EQ(pcx_save(100, 200, 333, 40, out.c_str()), 0);
    // Clearing the store first means that the palette compared below can have come from nowhere
    // but the file.
    palette_store_reset();
    // Loaded at another place that does not overlap the source area, so the pixels compared are
    // decoded ones and not those drawn above.
    ASSERT_EQ(pcx_load(out.c_str(), 7, 9), 0);
    EXPECT_EQ(screen_rect(7, 9, 333, 40), area);
    // The file holds the components times 4, so loading has to bring them back to 6 bits.
    EXPECT_EQ(pixels(palette_store, palette_store + 768), test_palette());
}

TEST_F(pcx_writer_test, file_that_cannot_be_created_gives_100)
{
    // Starts from 0 so that the error code found afterwards must have been set by this save.
    tool_state.pcx_status = 0;
    EXPECT_EQ(pcx_save(0, 0, 4, 4, dir.file("no/such/dir.pcx").c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
    EXPECT_EQ(pcx_save(0, 0, 4, 4, nullptr), FILE_OPEN_ERROR);

    tool_state.pcx_status = 801;  // a successful save leaves the reader's status alone
    EXPECT_EQ(pcx_save(0, 0, 4, 4, out.c_str()), 0);
    EXPECT_EQ(tool_state.pcx_status, 801);
}

TEST_F(pcx_writer_test, file_that_cannot_be_written_whole_gives_100)
{
    // /dev/full opens normally but fails writes with "no space left", so the error appears while
    // writing or flushing, not at opening. It must still be reported with the same code.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    tool_state.pcx_status = 0;
    EXPECT_EQ(pcx_save(0, 0, 640, 480, "/dev/full"), FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
}

TEST_F(pcx_writer_test, rectangles_without_pixels_make_no_file)
{
    // Empty and negative sizes give 1, not the file error, and are refused before the file is
    // created.
    EXPECT_EQ(pcx_save(0, 0, 0, 5, out.c_str()), 1);
    EXPECT_EQ(pcx_save(0, 0, 5, -1, out.c_str()), 1);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(pcx_writer_test, rectangle_beyond_the_screen_and_the_row_buffer_is_bounded)
{
    // Width 3000 is cut to 2048 and height 70000 to 65536, the tallest picture whose y_max (65535)
    // fits in 16 bits.
    ASSERT_EQ(pcx_save(630, 470, 3000, 70000, out.c_str()), 0);
    const pixels file = read_bytes(out);
    ASSERT_GE(file.size(), 128u);
    EXPECT_EQ(pixels(file.begin() + 8, file.begin() + 12), (pixels{0xFF, 0x07, 0xFF, 0xFF}));  // 2048 x 65536
    EXPECT_EQ(pixels(file.begin() + 66, file.begin() + 68), (pixels{0x00, 0x08}));
    // Row 0: ten screen pixels, then zeros.
    ASSERT_EQ(pcx_save(630, 479, 12, 2, out.c_str()), 0);
    ASSERT_EQ(pcx_open(out.c_str()), 0);
    pcx_read_row();
    // Copied at once, because the next pcx_read_row decodes into the same row_buffer.
    pixels row0(row_buffer, row_buffer + 12);
    pcx_read_row();
    pixels row1(row_buffer, row_buffer + 12);
    EXPECT_EQ(pcx_close(), 0);
    pixels expected = screen_rect(630, 479, 10, 1);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(row0, expected);
    // Row 1 lies at y = 480, below the last screen line, so all of it is zeros.
    EXPECT_EQ(row1, pixels(12, 0));
}

// The picture behind the committed oracle results: 101 x 6 (odd width) with long runs, single
// high values, literal low values and pairs.
void draw_oracle_picture()
{
    // The committed oracle files depend on these exact values; any change here means making them
    // again.
    for (int y = 0; y < 6; ++y) {
        pixels row(101);
        for (int x = 0; x < 101; ++x) {
            switch (y) {
            case 0: row[x] = 5; break;
            // Steps of 37 modulo 256 never give two equal neighbours, so this row has no run
            // longer than one.
            case 1: row[x] = static_cast<std::uint8_t>(x * 37); break;
            // 70 pixels of 200 need two runs (63 + 7); after them come pairs of 10 between single
            // 40s.
            case 2: row[x] = x < 70 ? 200 : (x % 3 == 0 ? 40 : 10); break;
            // Pairs of equal values, except the last pixel: x = 100 stands alone with 50 * 5 =
            // 250.
            case 3: row[x] = static_cast<std::uint8_t>((x / 2) * 5); break;
            case 4: row[x] = 255; break;
            default: row[x] = static_cast<std::uint8_t>(x % 64); break;
            }
        }
        screen_driver.copy_line_raw(17, static_cast<std::uint16_t>(33 + y), row.data(), 101);
    }
}

pixels read_ppm_rgb(const std::string& name, int& width, int& height)
{
    const pixels file = read_bytes(name);
    // "P6\n<w> <h>\n<max>\n" then the triples.
    std::string text(file.begin(), file.begin() + std::min<std::size_t>(file.size(), 64));
    // Returns an empty vector if the header does not parse or max is not 255, which the caller's
    // size check catches. %n stores the characters read but is not counted in sscanf's result,
    // hence 3.
    int max = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &max, &consumed) != 3 || max != 255)
        return {};
    // Skips exactly one whitespace byte after max, since pixel bytes may look like whitespace too.
    // For "P6\n101 6\n255\n" consumed is 12 and the triples start at 13.
    return pixels(file.begin() + consumed + 1, file.end());
}

TEST_F(pcx_writer_test, other_decoders_see_our_pixels_and_palette)
{
    draw_oracle_picture();
    const pixels area = screen_rect(17, 33, 101, 6);
    ASSERT_EQ(pcx_save(17, 33, 101, 6, out.c_str()), 0);
    // Copies the new file out before the comparison below, so it can be had even when it differs
    // from the committed one.
    if (const char* keep = std::getenv("TARNOV_PCX_WRITER_OUT"))
        fs::copy_file(out, keep, fs::copy_options::overwrite_existing);
    // The committed file is the one the oracles decoded; it must be what we write now.
    EXPECT_EQ(read_bytes(out), read_bytes(writer_fixture("oracle.pcx")));

    // Pillow: palette indices and the palette it read.
    EXPECT_EQ(read_bytes(writer_fixture("oracle.pillow.idx")), area);
    pixels expected_palette;
    for (std::uint8_t c : test_palette())
        expected_palette.push_back(static_cast<std::uint8_t>(c * 4));
    EXPECT_EQ(read_bytes(writer_fixture("oracle.pillow.pal")), expected_palette);

    // netpbm: the colour of every pixel.
    int width = 0, height = 0;
    const pixels rgb = read_ppm_rgb(writer_fixture("oracle.pcxtoppm.ppm"), width, height);
    ASSERT_EQ(width, 101);
    ASSERT_EQ(height, 6);
    // Keeps the loop in range: 606 pixels read 1818 colour bytes.
    ASSERT_EQ(rgb.size(), 101u * 6u * 3u);
    for (std::size_t i = 0; i < area.size(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(rgb[i * 3 + k], expected_palette[area[i] * 3 + k]) << "pixel " << i;
}

// Pictures from memory go through the same encoder: the oracle picture held in memory with the
// palette of the screen save gives the very file that other decoders were checked on.
TEST_F(pcx_writer_test, picture_in_memory_gives_the_same_file_as_the_screen)
{
    draw_oracle_picture();
    const pixels area = screen_rect(17, 33, 101, 6);
    // pcx_save_pixels takes 8-bit components and writes them as given, so the scaling by 4 is done
    // here.
    pixels palette;
    for (std::uint8_t c : test_palette())
        palette.push_back(static_cast<std::uint8_t>(c * 4));
    // A value other than the width 101, so that any write to the shared state would show.
    tool_state.row_length = 3;
    ASSERT_EQ(pcx_save_pixels(out.c_str(), 101, 6, area.data(), palette.data()), 0);
    EXPECT_EQ(read_bytes(out), read_bytes(writer_fixture("oracle.pcx")));
    EXPECT_EQ(tool_state.row_length, 3) << "the shared row state is left alone";
}

// Taller than the screen and with 8-bit components the 6-bit store cannot hold.
TEST_F(pcx_writer_test, picture_in_memory_may_be_taller_than_the_screen)
{
    const int w = 160, h = 2048;
    pixels picture(static_cast<std::size_t>(w) * h);
    // Blocks of four 200s shift left by four pixels per row over a background of y % 3, so a
    // skipped or repeated row would not match.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>((x / 4 + y) % 7 == 0 ? 200 : y % 3);
    pixels palette(768);
    // Most of these components are not multiples of 4, so a trip through the 6-bit store would
    // change them.
    for (int i = 0; i < 768; ++i)
        palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i % 256);
    ASSERT_EQ(pcx_save_pixels(out.c_str(), w, h, picture.data(), palette.data()), 0);
    const pixels file = read_bytes(out);
    ASSERT_GT(file.size(), 128u + 769u);
    EXPECT_EQ(pixels(file.begin() + 8, file.begin() + 12), (pixels{159, 0, 0xFF, 0x07}));
    EXPECT_EQ(pixels(file.end() - 768, file.end()), palette);
    // Our reader decodes the rows back from the file.
    ASSERT_EQ(pcx_open(out.c_str()), 0);
    for (int y = 0; y < h; ++y) {
        pcx_read_row();
        ASSERT_EQ(pixels(row_buffer, row_buffer + w),
                  pixels(picture.begin() + static_cast<std::ptrdiff_t>(y) * w,
                         picture.begin() + static_cast<std::ptrdiff_t>(y + 1) * w))
            << "row " << y;
    }
    EXPECT_EQ(pcx_close(), 0);
}

TEST_F(pcx_writer_test, picture_in_memory_outside_the_header_or_unwritable)
{
    // Four bytes of value 1, enough for the 2 x 2 save below. The oversized calls must return
    // before they read any pixels.
    const pixels picture(4, 1);
    const pixels palette(768, 0);
    EXPECT_EQ(pcx_save_pixels(out.c_str(), 0, 1, picture.data(), palette.data()), 1);
    // x_max would still fit as 65535, but line_bytes holds the width itself and cannot store
    // 65536. In the next call y_max would be 65536.
    EXPECT_EQ(pcx_save_pixels(out.c_str(), 65536, 1, picture.data(), palette.data()), 1);
    EXPECT_EQ(pcx_save_pixels(out.c_str(), 1, 65537, picture.data(), palette.data()), 1);
    EXPECT_FALSE(fs::exists(out));
    tool_state.pcx_status = 0;
    EXPECT_EQ(pcx_save_pixels(dir.file("no/such/dir.pcx").c_str(), 2, 2, picture.data(), palette.data()),
              FILE_OPEN_ERROR);
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
}

}  // namespace
