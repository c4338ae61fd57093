// The linear 640 x 480 screen the benchmarks draw on, filled row by row with a pattern.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "tool/startup/tool_reset.h"
#include "platform/vbe_layer.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

// Resets the screen modules, sets the 640 x 480 mode and gives pixel (x, y) pattern(x, y).
template <class pattern_function>
void start_bench_screen(pattern_function pattern)
{
    tool_reset_all();
    diagnostics.verbosity = -1;
    if (vesa_check() != 0 || vesa_set(0) != 0)
        std::abort();
    std::uint8_t row[640];
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            row[x] = static_cast<std::uint8_t>(pattern(x, y));
        screen_driver.copy_line_raw(0, static_cast<std::uint16_t>(y), row, 640);
    }
}
