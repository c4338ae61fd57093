// The PNG writer: pictures and palettes as libspng's decoder reads them back, and refusals.
#include <gtest/gtest.h>

#include <spng.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/error_codes.h"
#include "tool/picture/png/png_writer.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Checks the writer by a round trip: a test saves indices and a palette to a temporary file,
// decode reads it back through libspng, and the test compares the result with what it passed in. A
// failure shows in the result itself: indices stay empty when a step fails, and members not yet
// read keep their zero values.
struct decoded {
    spng_ihdr header{};
    spng_plte palette{};
    bytes indices;
};

decoded decode(const std::string& path)
{
    decoded d;
    const bytes file = read_bytes(path);
    // libspng reads from the caller's buffer without copying it, so file is declared before the
    // context and destroyed after it.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    std::size_t size = 0;
    if (file.empty() || spng_set_png_buffer(context.get(), file.data(), file.size()) != 0 ||
        spng_get_ihdr(context.get(), &d.header) != 0 || spng_get_plte(context.get(), &d.palette) != 0 ||
        spng_decoded_image_size(context.get(), SPNG_FMT_PNG, &size) != 0)
        return d;
    d.indices.resize(size);
    // Without the clear, a failed decode would leave a buffer of the right size with partial or
    // zero indices.
    if (spng_decode_image(context.get(), d.indices.data(), size, SPNG_FMT_PNG, 0) != 0)
        d.indices.clear();
    return d;
}

TEST(png_writer, indices_and_palette_read_back_as_written)
{
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const int w = 161, h = 37;
    bytes pixels(static_cast<std::size_t>(w) * h);
    // As 7 is odd, 256 successive pixels hold all 256 indices. The second row starts at 161 * 7 %
    // 256 = 103, not 0, so a wrong row stride shows.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 7) % 256);
    bytes palette(768);
    // Entry 0 becomes 255, 250, 245: swapped channels show, and so would scaling to 6 bits.
    for (int i = 0; i < 768; ++i)
        palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - (i * 5) % 256);
    const std::string name = dir.file("picture.png");
    ASSERT_EQ(png_save_pixels(name.c_str(), w, h, pixels.data(), palette.data()), 0);

    const decoded d = decode(name);
    EXPECT_EQ(d.header.width, static_cast<std::uint32_t>(w));
    EXPECT_EQ(d.header.height, static_cast<std::uint32_t>(h));
    EXPECT_EQ(d.header.bit_depth, 8);
    EXPECT_EQ(d.header.color_type, SPNG_COLOR_TYPE_INDEXED);
    EXPECT_EQ(d.indices, pixels);
    ASSERT_EQ(d.palette.n_entries, 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(d.palette.entries[i].red, palette[static_cast<std::size_t>(i * 3)]);
        EXPECT_EQ(d.palette.entries[i].green, palette[static_cast<std::size_t>(i * 3 + 1)]);
        EXPECT_EQ(d.palette.entries[i].blue, palette[static_cast<std::size_t>(i * 3 + 2)]);
    }
}

TEST(png_writer, refusals_and_failures)
{
    temp_dir dir;
    ASSERT_TRUE(dir.made());
    const bytes pixels(4, 1);
    const bytes palette(768, 0);
    const std::string name = dir.file("picture.png");
    EXPECT_EQ(png_save_pixels(name.c_str(), 0, 1, pixels.data(), palette.data()), 1);
    EXPECT_EQ(png_save_pixels(name.c_str(), 2, -1, pixels.data(), palette.data()), 1);
    EXPECT_EQ(png_save_pixels(name.c_str(), 2, 2, nullptr, palette.data()), 1);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(png_save_pixels(dir.file("no/such/dir.png").c_str(), 2, 2, pixels.data(), palette.data()),
              FILE_OPEN_ERROR);
    // This device opens but fails writes for lack of space, so a write failure must give the same
    // code as a failed open. Systems without it skip the check.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(png_save_pixels("/dev/full", 2, 2, pixels.data(), palette.data()), FILE_OPEN_ERROR);
    }
}

}  // namespace
