// The font file loader, font_free, and the shipped default font.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/font.h"
#include "tool/picture/text/text_output.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Builds font files in memory, whole, cut short or with odd sizes, and loads them from a temporary
// directory into the fixture's font. The numbers in them are 16 bits, low byte first, so 258
// becomes 2, 1. An allocation hook in font_state records request sizes and can run dry, which lets
// the tests check both memory bounds and cleanup after a failure.
void put16(bytes& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A font file: key, then one record per code; codes without a record given get width 0.
struct font_file {
    unsigned key = 0;
    struct record {
        unsigned width, height, extra;
        bytes pixels;
    };
    std::vector<record> records = std::vector<record>(256, record{0, 0, 0, {}});

    // Pixels are written as given, without a check against width x height, so a test can describe
    // a glyph larger than its data. With no glyphs set the file has 2 + 256 * 6 = 1538 bytes.
    bytes build() const
    {
        bytes b;
        put16(b, key);
        for (const record& r : records) {
            put16(b, r.width);
            put16(b, r.height);
            put16(b, r.extra);
            b.insert(b.end(), r.pixels.begin(), r.pixels.end());
        }
        return b;
    }
};

// Every code a glyph of width x 1 pixels of value v.
font_file uniform_font(unsigned width, std::uint8_t v)
{
    font_file f;
    for (auto& r : f.records)
        r = {width, 1, 0, bytes(width, v)};
    return f;
}

std::size_t largest_request = 0;
int allocations_left = -1;  // -1: no limit
// The size is recorded before the limit is applied, so refused requests count towards
// largest_request too.
void* watching_allocate(std::size_t size)
{
    largest_request = std::max(largest_request, size);
    if (allocations_left == 0)
        return nullptr;
    if (allocations_left > 0)
        --allocations_left;
    return std::malloc(size);
}

class font_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool_reset_all();
        ASSERT_TRUE(work.made());
        dir = work.path();
        largest_request = 0;
        allocations_left = -1;
        // The hook goes in after the reset, so nothing the reset does to font_state can undo it.
        font_state.allocate = watching_allocate;
    }
    void TearDown() override
    {
        font_free(&font);
        tool_reset_all();
    }

    std::string write(const bytes& b, const char* name = "test.fnt")
    {
        const std::string path = dir + "/" + name;
        write_bytes(path, b);
        return path;
    }

    // A failed ASSERT here leaves this helper but not the calling test. The background key and
    // extra are not checked.
    void expect_empty() const
    {
        for (const glyph& g : font.glyphs) {
            ASSERT_EQ(g.pixels, nullptr);
            ASSERT_EQ(g.width, 0);
            ASSERT_EQ(g.height, 0);
        }
    }

    temp_dir work{"tarnov_font"};
    std::string dir;
    tool_font font;
};

TEST_F(font_test, reads_key_and_glyph_records_in_code_order)
{
    font_file f;
    f.key = 5;
    // The next record follows right after these 6 bytes; a loader that skipped pixels for A would
    // read B from the wrong place.
    f.records['A'] = {0, 12, 3, {}};  // width 0: height and extra are not kept, no pixel bytes
    f.records['B'] = {2, 3, 7, {1, 2, 3, 4, 5, 6}};
    f.records[255] = {1, 1, 0, {9}};
    ASSERT_EQ(font_load(write(f.build()).c_str(), &font), 0);
    EXPECT_EQ(font.background_key, 5);
    const glyph& a = font.glyphs['A'];
    EXPECT_EQ(a.pixels, nullptr);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 0);
    EXPECT_EQ(a.extra, 0);
    const glyph& b = font.glyphs['B'];
    ASSERT_NE(b.pixels, nullptr);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.extra, 7);
    EXPECT_EQ(bytes(b.pixels, b.pixels + 6), (bytes{1, 2, 3, 4, 5, 6}));
    ASSERT_NE(font.glyphs[255].pixels, nullptr);
    EXPECT_EQ(font.glyphs[255].pixels[0], 9);

    // A adds nothing to a text's width.
    font_state.current_font = &font;
    int w = -1;
    int h = -1;
    // All three characters are counted, but the width is 0 + 2 + 0 = 2.
    EXPECT_EQ(text_extent("ABA", &w, &h), 3);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
}

TEST_F(font_test, missing_file_is_file_open_error)
{
    EXPECT_EQ(font_load((dir + "/none.fnt").c_str(), &font), FILE_OPEN_ERROR);
    expect_empty();
}

TEST_F(font_test, glyph_with_width_but_no_height_fails_and_leaves_the_font_empty)
{
    font_file f = uniform_font(3, 1);
    // Codes 0 to 69 are valid, so the load has already taken in glyphs when it meets this one, and
    // those must be freed as well.
    f.records[70] = {4, 0, 0, {}};
    // The record held a font before: its blocks go too (the leak checker watches).
    ASSERT_EQ(font_load(write(uniform_font(2, 8).build(), "old.fnt").c_str(), &font), 0);
    EXPECT_EQ(font_load(write(f.build()).c_str(), &font), GENERIC_MEMORY_NOT_AVAILABLE);
    expect_empty();
}

TEST_F(font_test, allocation_failure_frees_every_glyph)
{
    // The first 40 requests succeed and the next returns null, which stops the load midway through
    // the 256 glyphs.
    allocations_left = 40;
    EXPECT_EQ(font_load(write(uniform_font(3, 1).build()).c_str(), &font),
              GENERIC_MEMORY_NOT_AVAILABLE);
    expect_empty();
}

// A short file is no error: what lies beyond its end keeps what the record held, and every
// glyph stays drawable (its block matches its size).
TEST_F(font_test, short_file_keeps_the_earlier_contents_beyond_its_end)
{
    // A 6-byte header and 2 x 1 pixels make 8 bytes, so the record of code n starts at offset 2 +
    // 8 * n.
    const std::size_t record = 6 + 2;
    struct cut_case {
        const char* name;
        std::size_t length;
        int loaded;  // glyphs taken from the short file
        std::uint16_t key;
    };
    // The cuts in the middle fall in record 66, which starts at 530: length 533 leaves half its
    // header, 537 all of it and one of two pixels. Neither counts as loaded. At 538 the record is
    // complete, so codes 0 to 66 come from the short file.
    const cut_case cases[] = {
        {"inside_key", 1, 0, 0},
        {"after_key", 2, 0, 9},
        {"inside_header", 2 + 66 * record + 3, 66, 9},
        {"inside_pixels", 2 + 66 * record + 7, 66, 9},
        {"after_glyph", 2 + 67 * record, 67, 9},
    };
    font_file shorter = uniform_font(2, 3);
    shorter.key = 9;
    const bytes source = shorter.build();
    for (const cut_case& c : cases) {
        // The blocks are freed before the assignment, which would otherwise lose their pointers.
        // The assignment is still needed, because font_free keeps the sizes.
        font_free(&font);
        font = tool_font{};
        ASSERT_EQ(font_load(write(uniform_font(1, 8).build(), "old.fnt").c_str(), &font), 0);
        const std::string path = write(bytes(source.begin(), source.begin() + c.length));
        EXPECT_EQ(font_load(path.c_str(), &font), 0) << c.name;
        EXPECT_EQ(font.background_key, c.key) << c.name;
        for (int code = 0; code < 256; ++code) {
            const glyph& g = font.glyphs[code];
            const bool from_short = code < c.loaded;
            ASSERT_NE(g.pixels, nullptr) << c.name << " " << code;
            ASSERT_EQ(g.width, from_short ? 2 : 1) << c.name << " " << code;
            // The last pixel is checked against the width: index 1 must hold 3 in a new glyph,
            // index 0 must hold 8 in an old one. A half-read glyph that replaced the old one would
            // fail here.
            ASSERT_EQ(g.pixels[g.width - 1], from_short ? 3 : 8) << c.name << " " << code;
        }
    }
}

TEST_F(font_test, huge_glyph_sizes_never_allocate_past_the_file)
{
    font_file f;
    // The claimed size is 65535 * 65535 = 4294836225 pixels, more than a signed 32-bit int holds.
    f.records[0] = {65535, 65535, 0, bytes(100, 1)};
    const bytes b = f.build();
    // The cut keeps the key, the first header and its 100 pixel bytes, so the file ends inside
    // glyph 0.
    EXPECT_EQ(font_load(write(bytes(b.begin(), b.begin() + 2 + 6 + 100)).c_str(), &font), 0);
    EXPECT_EQ(font.glyphs[0].pixels, nullptr);
    EXPECT_EQ(font.glyphs[0].width, 0);
    EXPECT_LE(largest_request, 100u);
}

TEST_F(font_test, font_free_clears_pointers_and_keeps_sizes)
{
    ASSERT_EQ(font_load(write(uniform_font(3, 1).build()).c_str(), &font), 0);
    EXPECT_EQ(font_free(&font), 0);
    // A size left over after font_free does not mean there are pixels to draw; the pointer tells
    // that.
    for (const glyph& g : font.glyphs) {
        ASSERT_EQ(g.pixels, nullptr);
        ASSERT_EQ(g.width, 3);
        ASSERT_EQ(g.height, 1);
    }
    EXPECT_EQ(font_free(&font), 0);  // twice is harmless
}

}  // namespace
