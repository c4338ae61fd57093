// Files too short for the rows their header declares, even at the densest run-length coding,
// are refused before any pixel block or swap file is made; files merely cut short still load.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/tool/picture/mem_pic/mem_pic_fixture.h"
#include "tool/core/error_codes.h"

namespace fs = std::filesystem;

namespace {

// Header of a 256-colour (planes 1) or 16-colour planar (planes 4) picture, then data bytes.
std::vector<std::uint8_t> pcx_bytes(int width, int height, int line_bytes, int planes, std::size_t data_bytes,
                                    std::uint8_t data = 0)
{
    std::vector<std::uint8_t> bytes(128 + data_bytes, data);
    std::fill(bytes.begin(), bytes.begin() + 128, 0);
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = planes == 4 ? 1 : 8;
    bytes[8] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    bytes[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    bytes[10] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    bytes[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    bytes[65] = static_cast<std::uint8_t>(planes);
    bytes[66] = static_cast<std::uint8_t>(line_bytes & 0xFF);
    bytes[67] = static_cast<std::uint8_t>(line_bytes >> 8);
    return bytes;
}

std::size_t largest_block = 0;

void* recording_allocate(std::size_t size)
{
    largest_block = std::max(largest_block, size);
    return std::malloc(size);
}

class mem_pic_truncated_test : public mem_pic_test {
protected:
    void SetUp() override
    {
        mem_pic_test::SetUp();
        largest_block = 0;
        mem_pic_state.allocate = recording_allocate;
    }

    // Loads the bytes with every flag combination that tries something; true when each loaded.
    bool loads(const std::vector<std::uint8_t>& bytes)
    {
        const std::string name = dir.file("in.pcx");
        write_bytes(name, bytes);
        bool all = true;
        for (int flags : {0, mem_pic_no_memory, mem_pic_no_swap}) {
            mem_pic_error = 0;
            mem_pic* picture = mem_pic_load(name.c_str(), flags);
            EXPECT_EQ(tool_state.pcx_file, nullptr);
            if (picture == nullptr) {
                EXPECT_EQ(mem_pic_error, FILE_OPEN_ERROR);
                all = false;
            }
            mem_pic_free(picture);
        }
        fs::remove(name);
        return all;
    }
};

struct bound_case {
    const char* label;
    int width, height, line_bytes, planes;
    std::size_t fewest;  // data bytes the rows need at the least
};

class mem_pic_bounds : public mem_pic_truncated_test, public ::testing::WithParamInterface<bound_case> {};

// At the fewest bytes the file loads; one byte less and it is refused, nothing left behind.
TEST_P(mem_pic_bounds, load_at_the_fewest_bytes_and_refuse_one_less)
{
    const bound_case& c = GetParam();
    EXPECT_TRUE(loads(pcx_bytes(c.width, c.height, c.line_bytes, c.planes, c.fewest)));
    if (c.fewest > 0) {
        largest_block = 0;
        EXPECT_FALSE(loads(pcx_bytes(c.width, c.height, c.line_bytes, c.planes, c.fewest - 1)));
        EXPECT_LT(largest_block, 64u) << "only the record is allocated";
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    rows, mem_pic_bounds,
    ::testing::Values(
        // Four bytes a row: one run pair.
        bound_case{"colours256_4", 4, 10, 4, 1, 10 * 2},
        // 64 bytes: a run of 63 and a literal byte.
        bound_case{"colours256_64", 64, 4, 64, 1, 4 * 3},
        // 126 bytes: two runs of 63; 127: two runs and a literal byte; 128: three runs.
        bound_case{"colours256_126", 126, 3, 126, 1, 3 * 4},
        bound_case{"colours256_127", 127, 3, 127, 1, 3 * 5},
        bound_case{"colours256_128", 128, 3, 128, 1, 3 * 6},
        // Planar: a run passes from plane to plane, so four planes of 16 bytes are 64 bytes
        // of one stretch, and four planes of 1 byte need one run pair.
        bound_case{"planar_16", 128, 5, 16, 4, 5 * 3},
        bound_case{"planar_1", 8, 6, 1, 4, 6 * 2},
        // Rows of no bytes need none.
        bound_case{"no_line_bytes", 4, 3, 0, 1, 0}),
    [](const ::testing::TestParamInfo<bound_case>& info) { return std::string(info.param.label); });

TEST_F(mem_pic_truncated_test, a_huge_claim_in_a_small_file_is_refused_before_any_block)
{
    // 232 bytes claiming 1623 x 65287 pixels: 106 MB of zeros if it were taken.
    const auto bytes = pcx_bytes(1623, 65287, 1624, 1, 104, 0xC1);
    ASSERT_EQ(bytes.size(), 232u);
    EXPECT_FALSE(loads(bytes));
    EXPECT_LT(largest_block, 64u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(mem_pic_truncated_test, a_file_merely_cut_short_loads_its_missing_rows_as_zeros)
{
    // Ten rows of four literal bytes would take 40 bytes; 20 arrive: five rows, then zeros.
    auto bytes = pcx_bytes(4, 10, 4, 1, 20, 7);
    const std::string name = dir.file("short.pcx");
    write_bytes(name, bytes);
    tool_state.pcx_set_palette = 0;
    mem_pic* picture = mem_pic_load(name.c_str(), mem_pic_no_swap);
    ASSERT_NE(picture, nullptr);
    pixels expected(40, 0);
    std::fill(expected.begin(), expected.begin() + 20, 7);
    EXPECT_EQ(content(picture), expected);
    mem_pic_free(picture);
}

// A picture of one colour by netpbm: the densest coding, so its data ends at the bound.
TEST_F(mem_pic_truncated_test, netpbm_picture_of_one_colour_loads_without_its_palette_trailer_only)
{
    const auto file = read_bytes(std::string(TARNOV_FIXTURES) + "/mem_pic/netpbm_flat_2045x8.pcx");
    ASSERT_EQ(file.size(), 128u + 8 * 66 + 769);
    tool_state.pcx_set_palette = 0;
    const std::string name = dir.file("flat.pcx");
    for (const std::size_t size : {file.size(), std::size_t{128 + 8 * 66}}) {
        write_bytes(name, std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<long>(size)));
        for (int flags : {mem_pic_no_swap, mem_pic_no_memory}) {
            mem_pic* picture = mem_pic_load(name.c_str(), flags);
            ASSERT_NE(picture, nullptr) << size << " " << flags;
            EXPECT_EQ(picture->width, 2045);
            EXPECT_EQ(picture->height, 8);
            // Every pixel is palette index 0, the one colour.
            EXPECT_EQ(content(picture), pixels(2045 * 8, 0));
            mem_pic_free(picture);
        }
    }
    write_bytes(name, std::vector<std::uint8_t>(file.begin(), file.begin() + 128 + 8 * 66 - 1));
    EXPECT_FALSE(loads(read_bytes(name)));
}

}  // namespace
