// libspng loaded on first use: without the library PNG pictures are refused with their own code
// and no file is made; the reset lets the next use find the library again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/startup/tool_reset.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/png/png_reader.h"
#include "tool/picture/png/png_writer.h"
#include "tool/picture/png/spng_library.h"

namespace {

const std::string indexed_png = std::string(TARNOV_FIXTURES) + "/png/pillow_indexed8.png";

class spng_library_test : public ::testing::Test {
protected:
    void SetUp() override { tool_reset_all(); }
    void TearDown() override { tool_reset_all(); }
};

TEST_F(spng_library_test, missing_library_refuses_reading_and_writing)
{
    spng_library_state.file_name = "libspng-not-installed.so.0";
    decoded_picture picture;
    EXPECT_EQ(png_decode(indexed_png.c_str(), picture), PICTURE_PNG_LIBRARY_MISSING);
    EXPECT_EQ(picture.rows, 0);
    EXPECT_TRUE(picture.pixels.empty());

    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("tarnov_spng_missing_" + std::to_string(getpid()) + ".png");
    std::filesystem::remove(out);
    const std::vector<std::uint8_t> pixels(4 * 3, 1);
    const std::vector<std::uint8_t> palette(768, 0);
    EXPECT_EQ(png_save_pixels(out.c_str(), 4, 3, pixels.data(), palette.data()), PICTURE_PNG_LIBRARY_MISSING);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(spng_library_test, loads_once_and_again_after_the_reset)
{
    const spng_routines* first = spng_library();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->decode_scanline, nullptr);
    EXPECT_NE(first->encode_image, nullptr);
    EXPECT_EQ(spng_library(), first);

    // A failed attempt is not repeated until the reset.
    tool_reset_all();
    spng_library_state.file_name = "libspng-not-installed.so.0";
    EXPECT_EQ(spng_library(), nullptr);
    spng_library_state.file_name = spng_library_name;
    EXPECT_EQ(spng_library(), nullptr);
    tool_reset_all();
    decoded_picture picture;
    EXPECT_EQ(png_decode(indexed_png.c_str(), picture), NO_ERROR);
}

}  // namespace
