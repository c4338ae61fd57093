// A 640 x 480 screen in the linear or a banked variant with a picture on it, for mouse and
// cursor tests that compare all of video memory (all 2048 rows, so a cursor pixel that leaks
// off the screen shows too) and all of clip_area with what they should hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/mouse_driver.h"
#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/mouse.h"
#include "tool/screen/vesa_mode.h"

struct mouse_screen_variant {
    std::string name;
    bool banked;
    std::uint16_t granularity_kb;
};

inline void PrintTo(const mouse_screen_variant& v, std::ostream* os) { *os << v.name; }

inline const mouse_screen_variant mouse_screen_variants[] = {
    {"linear", false, 64},
    {"banked_64k", true, 64},
    {"banked_4k", true, 4},
    {"banked_1k", true, 1},
};

// A cursor position, or none when no cursor should be on the screen.
struct cursor_at {
    int x;
    int y;
};
using maybe_cursor = std::optional<cursor_at>;

class mouse_screen_test : public screen_test {
protected:
    static constexpr int width = 640;
    static constexpr int height = 480;

    void TearDown() override
    {
        if (!log_path.empty())
            std::remove(log_path.c_str());
        screen_test::TearDown();
    }

    // Sets the mode and paints the picture with copy_line_raw.
    void set_screen(const mouse_screen_variant& v)
    {
        vbe_config config;
        config.modes[0].attributes = v.banked ? vbe_attr_banked : vbe_attr_linear;
        config.modes[0].granularity_kb = v.granularity_kb;
        vbe_configure(config);
        ASSERT_EQ(vesa_set(0), 0);
        ASSERT_EQ(screen_driver.draw_cursor,
                  v.banked ? banked_entries.draw_cursor : linear_entries.draw_cursor);
        memory = vbe_video_memory();
        ASSERT_NE(memory, nullptr);
        ASSERT_EQ(vbe_video_memory_size(), 2048u * width);
        std::vector<std::uint8_t> row(width);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                row[x] = picture_at(x, y);
            screen_driver.copy_line_raw(0, static_cast<std::uint16_t>(y), row.data(), width);
        }
    }

    // The picture never uses the arrow's values 0, 1 and 2.
    static std::uint8_t picture_at(int x, int y)
    {
        return static_cast<std::uint8_t>(20 + (x * 7 + y * 13) % 230);
    }

    // Where fatal exits write their log.
    void use_temporary_log(const std::string& name)
    {
        log_path = ::testing::TempDir() + name;
        diagnostics.log_path = log_path;
    }

    // Video memory as it should be: the picture (0 beyond the screen) with the current cursor
    // shape over it at cursor, cut at the screen edges.
    std::vector<std::uint8_t> expected_memory(const std::vector<std::uint8_t>& picture,
                                              maybe_cursor cursor) const
    {
        std::vector<std::uint8_t> m = picture;
        if (!cursor)
            return m;
        const cursor_shape_record& s = *cursor_shape;
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) {
                const int x = cursor->x + c;
                const int y = cursor->y + r;
                const std::uint8_t p = s.pixels[r * s.width + c];
                if (x < width && y < height && p != s.transparent)
                    m[static_cast<std::size_t>(y) * width + x] = p;
            }
        return m;
    }

    std::vector<std::uint8_t> painted_picture() const
    {
        std::vector<std::uint8_t> m(2048u * width, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m[static_cast<std::size_t>(y) * width + x] = picture_at(x, y);
        return m;
    }

    // All of video memory equals picture with the cursor over it.
    void expect_memory(const std::vector<std::uint8_t>& picture, maybe_cursor cursor,
                       const std::string& what) const
    {
        const std::vector<std::uint8_t> want = expected_memory(picture, cursor);
        for (std::size_t i = 0; i < want.size(); ++i)
            if (memory[i] != want[i]) {
                ADD_FAILURE() << what << ": pixel (" << i % width << ", " << i / width << ") is "
                              << int{memory[i]} << ", should be " << int{want[i]};
                return;
            }
    }
    void expect_screen(maybe_cursor cursor, const std::string& what) const
    {
        expect_memory(painted_picture(), cursor, what);
    }

    // clip_area holds 0 everywhere but 2 under the drawn cursor's 14 x 16 rectangle, cut at the
    // screen edges.
    void expect_clip_area(maybe_cursor cursor, const std::string& what) const
    {
        ASSERT_NE(clip_area, nullptr) << what;
        ASSERT_EQ(clip_area_size, static_cast<std::uint32_t>(width * height)) << what;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool under = cursor && x >= cursor->x && x < cursor->x + cursor_shape->width &&
                                   y >= cursor->y && y < cursor->y + cursor_shape->height;
                const int got = clip_area[y * width + x];
                if (got != (under ? 2 : 0)) {
                    ADD_FAILURE() << what << ": clip_area at (" << x << ", " << y << ") is " << got;
                    return;
                }
            }
    }

    // The driver moves the mouse: its event reaches the toolkit through the installed handler.
    static void move_mouse(int x, int y)
    {
        EXPECT_TRUE(mouse_driver_event(mouse_event_move, 0, static_cast<std::uint16_t>(x),
                                       static_cast<std::uint16_t>(y)));
    }

    std::uint8_t* memory = nullptr;
    std::string log_path;
};
