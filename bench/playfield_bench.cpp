// Row encoder and source writer on the in-memory 640 x 480 screen: a 40 x 192 picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "converter/options.h"
#include "converter/playfield_encoder.h"
#include "converter/source_writer.h"
#include "platform/vbe_layer.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Times the two halves of a conversion apart from each other. The encoder half reads its pixels
// back from a screen drawn beforehand, while the writer half takes made-up table bytes and needs
// no screen.
constexpr int picture_width = 40;
constexpr int picture_height = 192;

// Sets the 640 x 480 mode and draws a 40 x 192 picture of mixed pixels at (0, 0).
void draw_picture()
{
    tool_reset_all();
    diagnostics.verbosity = 0;  // no VBE chatter between the figures
    if (vesa_check() != 0 || vesa_set(0) != 0)
        std::abort();
    std::uint8_t row[picture_width];
    for (int y = 0; y < picture_height; ++y) {
        // With y = 0, x = 5 gives 35 % 5 = 0 and so colour 0, x = 1 gives 7 % 5 = 2 and so colour
        // 1.
        for (int x = 0; x < picture_width; ++x)
            row[x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 5 == 0 ? 0 : (x + y) % 16);
        screen_driver.put_line(0, static_cast<std::uint16_t>(y), row, picture_width);
    }
}

void encode_rows(benchmark::State& state)
{
    draw_picture();
    const int mode = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> playfield(picture_width * picture_height + 7);
    const playfield_layout layout = playfield_layout_for(playfield_stride(picture_width, mode), mode);
    for (auto _ : state) {
        // Starts at 0 again in each pass, so that no pass runs on past the end of the buffer.
        std::size_t index = 0;
        for (int y = 0; y < picture_height; ++y) {
            row_comment comment = encode_playfield_row(screen_driver.get_pixel, y, layout, 0, playfield.data(), index);
            benchmark::DoNotOptimize(comment.text);
        }
        benchmark::ClobberMemory();
    }
    // Items are rows; bytes count the pixels read, 40 x 192 = 7680 a pass, not the encoded bytes.
    state.SetItemsProcessed(state.iterations() * picture_height);
    state.SetBytesProcessed(state.iterations() * picture_height * picture_width);
    vesa_text_mode();
}
BENCHMARK(encode_rows)->Arg(PLAYFIELD_MIRROR)->Arg(PLAYFIELD_MIRROR_MODE)->Arg(PLAYFIELD_DOUBLE_MODE);

// The six blocks of a 40 x 192 picture into an in-memory stream; arg: mode_bits.
void write_blocks(benchmark::State& state)
{
    std::vector<std::uint8_t> playfield(6 * picture_height);
    // The product is cut to 8 bits: i = 7 gives 259, stored as 3. As 37 is odd, all 256 values
    // occur before the sequence repeats.
    for (std::size_t i = 0; i < playfield.size(); ++i)
        playfield[i] = static_cast<std::uint8_t>(i * 37);
    convert_options_record options;
    options.mode_bits = static_cast<int>(state.range(0));
    options.org = true;
    const playfield_layout layout = playfield_layout_for(6, options.playfield_mode);
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    for (auto _ : state) {
        // Each pass writes over the one before, so the stream does not grow with the number of
        // iterations.
        std::rewind(file);
        source_output out{file, false};
        benchmark::DoNotOptimize(write_source(out, options, layout, playfield.data(), picture_height));
    }
    // open_memstream brings data and size up to date only on a flush or close, so this must come
    // before size is read; it then holds the length of one pass.
    std::fflush(file);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    std::fclose(file);
    // The stream's buffer belongs to the caller and may be freed only after fclose.
    std::free(data);
}
BENCHMARK(write_blocks)->Arg(161)->Arg(15)->Arg(64 + 15);

}  // namespace
