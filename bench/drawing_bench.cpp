// Speed of the drawing primitives on the emulated 640 x 480 linear screen: a whole-screen
// fill, 10,000 lines and a 60-character line of text in the default font.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tool/startup/tool_reset.h"
#include "platform/vbe_layer.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/screen/font.h"
#include "tool/screen/drawing.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Times fills, lines and text on one emulated screen, each in a linear and a banked mode picked by
// the benchmark's first argument. Every benchmark calls start_screen before it draws and outside
// its timed loop. The reset comes first, then the attributes of mode 0 are configured, and only
// then is that mode set.
void start_screen(bool banked)
{
    tool_reset_all();
    diagnostics.verbosity = -1;
    vbe_config config;
    config.modes[0].attributes = banked ? vbe_attr_banked : vbe_attr_linear;
    vbe_configure(config);
    if (vesa_set(0) != 0)
        std::abort();
}

void fill_whole_screen(benchmark::State& state)
{
    start_screen(state.range(0) != 0);
    int colour = 0;
    for (auto _ : state) {
        fill_rect(0, 0, screen_width, screen_height, ++colour);
        // Makes the compiler treat the screen memory as read, so the writes cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(fill_whole_screen)->Arg(0)->Arg(1)->ArgName("banked");

void ten_thousand_lines(benchmark::State& state)
{
    start_screen(state.range(0) != 0);
    for (auto _ : state) {
        // Restarting the seed gives every pass the same 10,000 lines. The unsigned arithmetic
        // wraps at 2^32 by definition.
        std::uint32_t seed = 12345;
        for (int i = 0; i < 10000; ++i) {
            seed = seed * 1103515245 + 12345;
            // The shifts skip the low bits, which repeat soonest in such a generator, and leave at
            // most 24 bits, so the int is never negative and x stays in 0 ... 639.
            const int x1 = static_cast<int>(seed >> 8) % 640;
            const int y1 = static_cast<int>(seed >> 20) % 480;
            seed = seed * 1103515245 + 12345;
            const int x2 = static_cast<int>(seed >> 8) % 640;
            const int y2 = static_cast<int>(seed >> 20) % 480;
            screen_driver.draw_line(x1, y1, x2, y2, i);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ten_thousand_lines)->Arg(0)->Arg(1)->ArgName("banked")->Unit(benchmark::kMillisecond);

void text_line_of_60_characters(benchmark::State& state)
{
    start_screen(state.range(0) != 0);
    font_state_reset();
    // The shipped font, found from this file's place in the source tree.
    std::string path = __FILE__;
    // Cuts at the last bench/, so /src/bench/drawing_bench.cpp leads to
    // /src/data/tool.dat/default.fnt. A relative __FILE__ gives a relative path, which depends on
    // the current directory.
    path = path.substr(0, path.rfind("bench/")) + "data/tool.dat/default.fnt";
    if (font_load(path.c_str(), &font_state.default_font) != 0)
        std::abort();
    // The space after \xe1 ends the hex escape; a digit placed directly there would be taken into
    // it.
    const std::string text(
        "Speicherprobleme... Bye! \x84\x94\x81\x8e\x99\x9a\xe1 0123456789 ABCDEFGHIJKLMNOP");
    if (text.size() != 60)
        std::abort();
    tool_state.print_mode = state.range(1) != 0 ? PRINT_MODE_OPAQUE : PRINT_MODE_TRANSPARENT;
    for (auto _ : state) {
        screen_driver.draw_text(0, 0, 10, 100, 640, 100, text.c_str());
        benchmark::ClobberMemory();
    }
    font_state_reset();
}
// The product gives four runs: both screen modes, each with both print modes.
BENCHMARK(text_line_of_60_characters)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"banked", "opaque"});

}  // namespace
