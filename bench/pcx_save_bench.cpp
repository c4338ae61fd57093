// Speed of pcx_save for the whole 640 x 480 screen, with a picture of mixed runs and singles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/vbe_layer.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/picture/pcx_writer.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

void save_whole_screen_as_pcx(benchmark::State& state)
{
    screen_driver_reset();
    tool_state_reset();
    vbe_platform_reset();
    diagnostics.verbosity = -1;
    if (vesa_check() != 0 || vesa_set(0) != 0)
        std::abort();
    static std::uint8_t row[640];
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            row[x] = static_cast<std::uint8_t>(y % 2 == 0 ? (x / 16) * 9 : x * 7 + y);
        screen_driver.copy_line_raw(0, static_cast<std::uint16_t>(y), row, 640);
    }
    const std::string name =
        (std::filesystem::temp_directory_path() / ("tarnov_pcx_save_bench_" + std::to_string(getpid()) + ".pcx"))
            .string();
    for (auto _ : state) {
        if (pcx_save(0, 0, 640, 480, name.c_str()) != 0)
            std::abort();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
    std::filesystem::remove(name);
}
BENCHMARK(save_whole_screen_as_pcx);

}  // namespace
