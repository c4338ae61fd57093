// A 640 x 480 screen in the linear or a banked variant, for drawing tests that compare what
// lands in video memory (all 2048 rows of it, so a pixel that leaks off the screen shows too).
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/font.h"
#include "tool/screen/drawing.h"
#include "tool/screen/vesa_mode.h"

struct screen_variant {
    std::string name;
    bool banked;
    std::uint16_t granularity_kb;
};

inline const screen_variant screen_variants_under_test[] = {
    {"linear", false, 64},
    {"banked_64k", true, 64},
    {"banked_4k", true, 4},
};

inline void PrintTo(const screen_variant& v, std::ostream* os) { *os << v.name; }

inline std::string variant_name(const ::testing::TestParamInfo<screen_variant>& info)
{
    return info.param.name;
}

using pixel_set = std::set<std::pair<int, int>>;

class draw_test : public screen_test, public ::testing::WithParamInterface<screen_variant> {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        vbe_config config;
        config.modes[0].attributes = GetParam().banked ? vbe_attr_banked : vbe_attr_linear;
        config.modes[0].granularity_kb = GetParam().granularity_kb;
        vbe_configure(config);
        ASSERT_EQ(vesa_set(0), 0);
        ASSERT_EQ(screen_driver.draw_line,
                  GetParam().banked ? banked_entries.draw_line : linear_entries.draw_line);
        memory = vbe_video_memory();
        memory_size = vbe_video_memory_size();
        ASSERT_NE(memory, nullptr);
        ASSERT_EQ(memory_size, 2048u * 640u);
        for (std::uint32_t i = 0; i < memory_size; ++i)
            ASSERT_EQ(memory[i], 0) << "video memory starts cleared";
    }

    void TearDown() override
    {
        // Every primitive pairs its hides and shows.
        EXPECT_EQ(cursor_protection.cursor_hide_count, 0);
        EXPECT_EQ(screen_driver.busy_count, 0);
        screen_test::TearDown();
    }

    std::uint8_t at(int x, int y) const { return memory[static_cast<std::uint32_t>(y) * 640 + x]; }

    // Every byte of video memory holding colour, as (x, y) with y counted over all 2048 rows.
    pixel_set pixels_of(std::uint8_t colour) const
    {
        pixel_set s;
        for (std::uint32_t i = 0; i < memory_size; ++i)
            if (memory[i] == colour)
                s.insert({static_cast<int>(i % 640), static_cast<int>(i / 640)});
        return s;
    }

    // Every byte of video memory that is not 0.
    pixel_set drawn() const
    {
        pixel_set s;
        for (std::uint32_t i = 0; i < memory_size; ++i)
            if (memory[i] != 0)
                s.insert({static_cast<int>(i % 640), static_cast<int>(i / 640)});
        return s;
    }

    std::uint8_t* memory = nullptr;
    std::uint32_t memory_size = 0;
};
