// Memory-picture tests: a fresh 640 x 480 linear screen with a known pattern, fresh picture and
// reader modules, and a temporary start directory for swap files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/screen/screen_fixture.h"
#include "tool/core/work_buffers.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/vesa_mode.h"

using pixels = std::vector<std::uint8_t>;

// The value every test screen starts with at (x, y).
inline std::uint8_t pattern_at(int x, int y)
{
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 251);
}

inline void reset_picture_modules()
{
    tool_reset_all();
}

class mem_pic_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_picture_modules();
        work_buffers.start_dir = dir.path();
        ASSERT_EQ(vesa_check(), 0);
        ASSERT_EQ(vesa_set(0), 0);
        pixels row(640);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x)
                row[x] = pattern_at(x, y);
            screen_driver.copy_line_raw(0, static_cast<std::uint16_t>(y), row.data(), 640);
        }
    }
    void TearDown() override { reset_picture_modules(); }

    // The screen rectangle, row by row.
    static pixels screen_rect(int x, int y, int w, int h)
    {
        pixels out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                out.push_back(static_cast<std::uint8_t>(screen_driver.get_pixel_raw(x + i, y + j) & 0xFF));
        return out;
    }

    static void fill_screen(int x, int y, int w, int h, std::uint8_t value)
    {
        const pixels row(w, value);
        for (int j = 0; j < h; ++j)
            screen_driver.copy_line_raw(x, y + j, row.data(), w);
    }

    // The picture's pixels wherever they are kept.
    static pixels content(const mem_pic* picture)
    {
        if (picture->kind == HD_SPEICHER)
            return read_bytes(static_cast<const char*>(picture->data));
        const auto* p = static_cast<const std::uint8_t*>(picture->data);
        return pixels(p, p + static_cast<std::size_t>(picture->width) * picture->height);
    }

    std::string swap_name(int number) const
    {
        char name[16];
        std::snprintf(name, sizeof name, "tmp%05d.swp", number);
        return dir.file(name);
    }

    temp_dir dir;
};

// Runs a test for pictures in memory (flags 2) and in swap files (flags 1).
class mem_pic_kind_test : public mem_pic_test, public ::testing::WithParamInterface<int> {
protected:
    int flags() const { return GetParam(); }
    int kind() const { return GetParam() == mem_pic_no_memory ? HD_SPEICHER : SPEICHER; }
};

inline std::string kind_name(const ::testing::TestParamInfo<int>& info)
{
    return info.param == mem_pic_no_memory ? "swap_file" : "memory";
}
