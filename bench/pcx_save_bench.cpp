// Speed of pcx_save for the whole 640 x 480 screen, with a picture of mixed runs and singles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/bench_screen.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_writer.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Times repeated saves of one full screen to the same temporary file, removed at the end. The
// process id in its name keeps benchmarks running side by side apart.
void save_whole_screen_as_pcx(benchmark::State& state)
{
    // Even rows hold flat stretches of 16 pixels, such as 9 for x = 16 ... 31; in odd rows
    // neighbours differ by 7, so no runs form.
    start_bench_screen([](int x, int y) { return y % 2 == 0 ? (x / 16) * 9 : x * 7 + y; });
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
