// Pictures written by other encoders (netpbm, ImageMagick, Pillow) decode to the indices Pillow
// sees, and palette[index] gives the colours netpbm's pcxtoppm sees.
#include <sstream>

#include "tests/tool/picture/pcx/pcx_test_files.h"

namespace {

struct rgb_picture {
    int width = 0;
    int height = 0;
    byte_vector rgb;
};

// A binary PPM with maxval 255, as pcxtoppm writes it.
rgb_picture read_ppm(const std::string& path)
{
    const byte_vector bytes = read_bytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    int maxval = 0;
    rgb_picture picture;
    in >> magic >> picture.width >> picture.height >> maxval;
    // Extraction of maxval stops at the single whitespace byte that ends the header. Taking it
    // here makes tellg the offset of the first colour byte; without this step each component would
    // sit one place too late.
    in.get();
    const auto start = static_cast<std::size_t>(in.tellg());
    picture.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maxval, 255);
    return picture;
}

struct fixture_case {
    const char* name;
    int width;
    int height;
    int color_base;  // for 16-colour pictures
    bool scaled;     // the file's palette has a component above 192
    bool has_ppm;
};

void PrintTo(const fixture_case& c, std::ostream* out)
{
    *out << c.name;
}

class pcx_fixture_decode : public pcx_test, public ::testing::WithParamInterface<fixture_case> {};

TEST_P(pcx_fixture_decode, indices_and_colours_match_other_decoders)
{
    const fixture_case& c = GetParam();
    // Has to be set before decoding, because the row values and palette positions checked below
    // already include the base.
    tool_state.pcx_color_base = c.color_base;
    const auto rows = decode_rows(fixture_path(std::string(c.name) + ".pcx"), c.height);
    ASSERT_EQ(tool_state.row_length, c.width);
    ASSERT_EQ(pcx_width(pcx_header), c.width);
    ASSERT_EQ(pcx_height(pcx_header), c.height);

    const byte_vector indices = read_bytes(fixture_path(std::string(c.name) + ".idx"));
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(c.width * c.height));
    // The .idx file knows nothing of the base, so it is added here and wrapped to a byte: index 15
    // with base 32 must decode to 47.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(rows[y][x], (indices[y * c.width + x] + c.color_base) & 0xFF)
                << "pixel " << x << "," << y;

    if (c.has_ppm) {
        const rgb_picture oracle = read_ppm(fixture_path(std::string(c.name) + ".ppm"));
        ASSERT_EQ(oracle.width, c.width);
        ASSERT_EQ(oracle.height, c.height);
        ASSERT_EQ(oracle.rgb.size(), static_cast<std::size_t>(3 * c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    // The PPM keeps the file's 8-bit components, while a scaled palette is stored
                    // divided by four, so 255 is expected as 63. Pixel (2, 1) of a 37-wide picture
                    // starts at byte 3 * (37 + 2) = 117.
                    const int expected = oracle.rgb[3 * (y * c.width + x) + k] >> (c.scaled ? 2 : 0);
                    ASSERT_EQ(pcx_palette[3 * rows[y][x] + k], expected)
                        << "pixel " << x << "," << y << " component " << k;
                }
    }
    // The screen palette was set from the picture.
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(palette_store[i], pcx_palette[i]) << i;
    EXPECT_EQ(pcx_close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    encoders, pcx_fixture_decode,
    ::testing::Values(fixture_case{"netpbm_8bit", 37, 9, 0, true, true},
                      fixture_case{"magick_palette", 37, 9, 0, true, true},
                      fixture_case{"netpbm_planar", 45, 7, 0, true, true},
                      fixture_case{"netpbm_planar", 45, 7, 32, true, true},
                      fixture_case{"pillow_low_palette", 31, 20, 0, false, true},
                      fixture_case{"pillow_noise", 720, 8, 0, true, false}),
    [](const ::testing::TestParamInfo<fixture_case>& info) {
        // netpbm_planar appears twice with different bases, and test names within a suite must be
        // unique.
        return std::string(info.param.name) + "_base" + std::to_string(info.param.color_base);
    });

// Layouts other encoders write that the reader does not handle.
class pcx_fixture_refused : public pcx_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(pcx_fixture_refused, as_unsupported_kind)
{
    const std::string path = fixture_path(GetParam());
    EXPECT_EQ(pcx_open(path.c_str()), PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(tool_state.pcx_status, PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(tool_state.pcx_kind, pcx_kind_unsupported);
    EXPECT_EQ(tool_state.pcx_file, nullptr);
    EXPECT_EQ(tool_state.row_data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(encoders, pcx_fixture_refused,
                         ::testing::Values("netpbm_24bit.pcx", "netpbm_mono.pcx",
                                           "netpbm_packed4.pcx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the dot.
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
