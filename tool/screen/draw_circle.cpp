// Circle outlines from fixed-point sine and cosine tables.
#include <cmath>

#include "tool/core/tool_state.h"
#include "tool/screen/drawing.h"

trig_tables_record trig_tables;

namespace {

// 2 pi / 65536, the angle between two table entries; the angle is added up entry by entry.
constexpr double angle_step = 0.0000958737992553711;

}  // namespace

void build_trig_tables()
{
    if (tool_state.trig_tables_built != 0)
        return;
    double angle = 0.0;
    for (int i = 0; i < trig_table_size; ++i) {
        // The conversions truncate toward zero.
        trig_tables.sine_table[i] = static_cast<std::int32_t>(65536.0 * std::sin(angle));
        trig_tables.cosine_table[i] = static_cast<std::int32_t>(65536.0 * std::cos(angle));
        angle += angle_step;
    }
    tool_state.trig_tables_built = 1;
}

int draw_circle(int cx, int cy, int radius, int colour)
{
    // A radius below 1 has no points, and above 8192 the step would be 0: the first draws
    // nothing, the second plots every angle once.
    if (radius < 1 || screen_driver.set_pixel_raw == nullptr)
        return 0;
    build_trig_tables();
    const int step = radius > 8192 ? 1 : trig_table_size / (8 * radius);
    hide_cursor();
    for (int i = 0; i < trig_table_size; i += step) {
        // The products are taken in 64 bits so that no radius overflows them; the shifts round
        // toward minus infinity and the coordinates are cut to 16 bits.
        const auto dx = static_cast<std::int32_t>((std::int64_t{radius} * trig_tables.cosine_table[i]) >> 16);
        const auto dy = static_cast<std::int32_t>((std::int64_t{radius} * trig_tables.sine_table[i]) >> 16);
        const auto x = static_cast<std::uint16_t>(static_cast<std::uint32_t>(cx) + static_cast<std::uint32_t>(dx));
        const auto y = static_cast<std::uint16_t>(static_cast<std::uint32_t>(cy) + static_cast<std::uint32_t>(dy));
        if (on_screen(x, y))
            screen_driver.set_pixel_raw(x, y, colour);
    }
    show_cursor();
    return 0;
}
