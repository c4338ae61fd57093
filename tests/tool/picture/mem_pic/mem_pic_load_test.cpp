// Loading PCX files made by netpbm into memory pictures of both kinds.
#include <filesystem>

#include "tests/tool/picture/mem_pic/mem_pic_fixture.h"
#include "tool/core/error_codes.h"
#include "tool/screen/palette_store.h"

namespace fs = std::filesystem;

namespace {

// Runs mem_pic_load on fixture files, whose pixels must equal a matching .idx file, and on buffers
// built here with header values the reader must refuse. The flags decide whether the pixels go to
// a memory block or a swap file, and content() reads them back from either, so one set of
// expectations serves both kinds. The outcome also shows in globals: palette_store, mem_pic_error
// and tool_state.pcx_file. Swap files land in the fixture's temporary directory, so finding it
// empty proves that none was left.
std::string pcx_fixture(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/pcx/" + name;
}

struct load_case {
    const char* picture;
    int width, height;
};

class mem_pic_load_test : public mem_pic_test,
                          public ::testing::WithParamInterface<std::tuple<int, load_case>> {};

// Pillow's decode of the same file is the reference.
TEST_P(mem_pic_load_test, pixels_match_another_decoder_and_the_palette_is_set)
{
    const auto& [flags, c] = GetParam();
    // Zeroed first, so that any nonzero byte found after the load must have come from the file.
    palette_store_reset();
    mem_pic* picture = mem_pic_load(pcx_fixture(std::string(c.picture) + ".pcx").c_str(), flags);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, flags == mem_pic_no_memory ? HD_SPEICHER : SPEICHER);
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(content(picture), read_bytes(pcx_fixture(std::string(c.picture) + ".idx")));
    EXPECT_EQ(tool_state.pcx_file, nullptr);  // the reader is closed again
    // 48 bytes are 16 entries of three bytes, the part that a 16-colour picture fills as well as a
    // 256-colour one.
    EXPECT_NE(pixels(palette_store, palette_store + 48), pixels(48, 0));
    mem_pic_free(picture);
}

// Two storage flags times two files give four tests. Neither width is a multiple of 8: 45 pixels
// need 6 bytes per plane, which hold 48, so the three spare pixels must not reach the picture.
INSTANTIATE_TEST_SUITE_P(netpbm, mem_pic_load_test,
                         ::testing::Combine(::testing::Values(mem_pic_no_swap, mem_pic_no_memory),
                                            ::testing::Values(load_case{"netpbm_8bit", 37, 9},
                                                              load_case{"netpbm_planar", 45, 7})),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores here, and each
                             // name must be unique, hence the storage prefix.
                             return std::string(std::get<0>(info.param) == mem_pic_no_memory ? "swap_" : "memory_") +
                                    std::get<1>(info.param).picture;
                         });

TEST_F(mem_pic_test, load_leaves_the_palette_alone_when_asked)
{
    palette_store_reset();
    // With this switch at 0 the load must leave all 256 entries, 768 bytes, as the reset left
    // them.
    tool_state.pcx_set_palette = 0;
    mem_pic* picture = mem_pic_load(pcx_fixture("netpbm_8bit.pcx").c_str(), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pixels(palette_store, palette_store + 768), pixels(768, 0));
    mem_pic_free(picture);
}

TEST_F(mem_pic_test, swap_loads_take_the_next_free_number)
{
    mem_pic* first = mem_pic_load(pcx_fixture("netpbm_8bit.pcx").c_str(), mem_pic_no_memory);
    mem_pic* second = mem_pic_load(pcx_fixture("netpbm_8bit.pcx").c_str(), mem_pic_no_memory);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both pictures are alive at once, so number 0 is still taken when the second load looks for a
    // name.
    EXPECT_STREQ(static_cast<const char*>(first->data), swap_name(0).c_str());
    EXPECT_STREQ(static_cast<const char*>(second->data), swap_name(1).c_str());
    mem_pic_free(first);
    mem_pic_free(second);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Builds a file whose x_min stays 0, so the width is x_max + 1, which is also stored as the bytes
// per line. Two-byte values go low byte first: x_max 2045 becomes 0xFD, 0x07. The y values get one
// byte each and must stay below 256.
std::vector<std::uint8_t> header(int x_max, int y_min, int y_max, int bits, int planes)
{
    std::vector<std::uint8_t> bytes(128 + 4000 + 769, 0);  // header, zero data, palette trailer
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = static_cast<std::uint8_t>(bits);
    bytes[6] = static_cast<std::uint8_t>(y_min);
    bytes[8] = static_cast<std::uint8_t>(x_max & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(x_max >> 8);
    bytes[10] = static_cast<std::uint8_t>(y_max);
    bytes[65] = static_cast<std::uint8_t>(planes);
    bytes[66] = static_cast<std::uint8_t>((x_max + 1) & 0xFF);
    bytes[67] = static_cast<std::uint8_t>((x_max + 1) >> 8);
    return bytes;
}

TEST_F(mem_pic_test, files_the_reader_refuses_give_100_in_both_kinds)
{
    struct refused {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const refused cases[] = {
        {"too_wide", header(2045, 0, 0, 8, 1)},      // 2046 pixels
        {"24_bit", header(3, 0, 0, 8, 3)},
        {"no_rows", header(3, 5, 4, 8, 1)},          // y_max below y_min
    };
    for (const refused& c : cases) {
        const std::string name = dir.file(std::string(c.what) + ".pcx");
        write_bytes(name, c.bytes);
        for (int flags : {0, mem_pic_no_memory, mem_pic_no_swap}) {
            // The error keeps its last value, so it is cleared to show that this very call set it.
            mem_pic_error = 0;
            EXPECT_EQ(mem_pic_load(name.c_str(), flags), nullptr) << c.what << " " << flags;
            EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR) << c.what << " " << flags;
            EXPECT_EQ(tool_state.pcx_file, nullptr);
        }
        fs::remove(name);
    }
    EXPECT_EQ(mem_pic_load(dir.file("missing.pcx").c_str(), 0), nullptr);
    EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
    EXPECT_TRUE(fs::is_empty(dir.path()));  // no swap file left behind

    mem_pic_error = 0;
    // Flags 3 forbid memory and swap file together, so even a good file has nowhere to go.
    EXPECT_EQ(mem_pic_load(pcx_fixture("netpbm_8bit.pcx").c_str(), 3), nullptr);
    EXPECT_EQ(mem_pic_error, 1);
}

TEST_F(mem_pic_test, loaded_picture_without_memory_for_pixels_falls_back_to_a_swap_file)
{
    // The 37 x 9 pixels need 333 bytes and are refused, while the small record still gets its
    // memory. Flags 0 then allow the swap file.
    mem_pic_state.allocate = [](std::size_t size) -> void* { return size > 64 ? nullptr : std::malloc(size); };
    mem_pic* picture = mem_pic_load(pcx_fixture("netpbm_8bit.pcx").c_str(), 0);
    mem_pic_state.allocate = nullptr;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, HD_SPEICHER);
    EXPECT_EQ(content(picture), read_bytes(pcx_fixture("netpbm_8bit.idx")));
    mem_pic_free(picture);
}

}  // namespace
