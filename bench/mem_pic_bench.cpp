// Speed of memory pictures of the whole 640 x 480 screen: saving and drawing, with the pixels
// in memory and in a swap file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/bench_screen.h"
#include "tool/core/diagnostics.h"
#include "tool/core/work_buffers.h"
#include "tool/core/tool_state.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Starts the linear 640 x 480 screen with a pattern and a swap directory of its own.
void start_screen()
{
    mem_pic_reset();
    start_bench_screen([](int x, int y) { return x * 3 + y; });
    const auto dir = std::filesystem::temp_directory_path() / ("tarnov_mem_pic_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    work_buffers.start_dir = dir.string();
}

void stop_screen()
{
    mem_pic_reset();
    std::filesystem::remove_all(work_buffers.start_dir);
    work_buffers.start_dir.clear();
}

int flags_of(const benchmark::State& state)
{
    return state.range(0) != 0 ? mem_pic_no_memory : mem_pic_no_swap;
}

void save_whole_screen(benchmark::State& state)
{
    start_screen();
    for (auto _ : state) {
        mem_pic* picture = mem_pic_save(0, 0, 640, 480, flags_of(state));
        if (picture == nullptr)
            std::abort();
        benchmark::DoNotOptimize(picture);
        mem_pic_free(picture);
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
    stop_screen();
}
BENCHMARK(save_whole_screen)->Arg(0)->Arg(1)->ArgName("swap_file");

void put_whole_screen(benchmark::State& state)
{
    start_screen();
    mem_pic* picture = mem_pic_save(0, 0, 640, 480, flags_of(state));
    if (picture == nullptr)
        std::abort();
    for (auto _ : state) {
        mem_pic_put(picture, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
    mem_pic_free(picture);
    stop_screen();
}
BENCHMARK(put_whole_screen)->Arg(0)->Arg(1)->ArgName("swap_file");

}  // namespace
