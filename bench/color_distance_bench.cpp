// Speed of nearest_palette_index over all 256 entries of a varied palette.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tool/startup/tool_reset.h"
#include "tool/screen/color_distance.h"

namespace {

// 256 entries spread over the 6-bit cube, with greys, pairs and distinct components mixed.
void fill_palette(std::uint8_t* palette)
{
    for (int i = 0; i < color_distance_entries; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>((i * 7) % 64);
        palette[3 * i + 1] = static_cast<std::uint8_t>((i * 13 + (i % 3 == 0 ? 0 : 5)) % 64);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i % 5 == 0 ? (i * 7) % 64 : (i * 29) % 64);
    }
}

void nearest_over_256_entries(benchmark::State& state)
{
    tool_reset_all();
    std::uint8_t palette[3 * color_distance_entries];
    fill_palette(palette);
    int target = 0;
    for (auto _ : state) {
        // A different wanted colour each time: greys, pure and mixed colours.
        const int r = target % 64, g = (target * 5) % 64, b = (target * 11) % 64;
        benchmark::DoNotOptimize(nearest_palette_index(r, g, b, palette, 0, 255, 1));
        target = (target + 1) % 4096;
    }
    state.SetItemsProcessed(state.iterations() * color_distance_entries);
}
BENCHMARK(nearest_over_256_entries);

}  // namespace
