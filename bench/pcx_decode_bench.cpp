// Decoding speed of the PCX reader: pcx_open and the row loop over 256-colour pictures of mixed
// runs and literals, written at start-up by the encoder below: 2045 x 2000, the largest the
// reader takes; 640 x 480, a whole toolkit screen; 40 x 2048, the converter's largest picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"

namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, int value)
{
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Run-length code of one row: runs of up to 63 equal bytes, single bytes of 192 or more as
// runs of one.
void encode_row(const std::vector<std::uint8_t>& row, std::vector<std::uint8_t>& out)
{
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t n = 1;
        while (i + n < row.size() && n < 63 && row[i + n] == row[i])
            ++n;
        if (n > 1 || row[i] >= 0xC0)
            out.push_back(static_cast<std::uint8_t>(0xC0 | n));
        out.push_back(row[i]);
        i += n;
    }
}

// Rows of alternating stretches: a run of one colour (2 ... 80 pixels) and a stretch of
// random pixels (4 ... 60) below literal_top; with literal_top 256 a quarter of them are 192
// or more and so written as runs of one.
std::vector<std::uint8_t> make_picture(int width, int height, unsigned literal_top)
{
    const int line_bytes = width + width % 2;
    std::vector<std::uint8_t> file(128, 0);
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    put16(file, 8, width - 1);
    put16(file, 10, height - 1);
    file[65] = 1;
    put16(file, 66, line_bytes);
    std::mt19937 random(2045);
    std::vector<std::uint8_t> row(line_bytes);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < line_bytes) {
            const int run = 2 + static_cast<int>(random() % 79);
            const auto colour = static_cast<std::uint8_t>(random());
            for (int k = 0; k < run && x < line_bytes; ++k)
                row[x++] = colour;
            const int literals = 4 + static_cast<int>(random() % 57);
            for (int k = 0; k < literals && x < line_bytes; ++k)
                row[x++] = static_cast<std::uint8_t>(random() % literal_top);
        }
        encode_row(row, file);
    }
    file.push_back(12);
    for (int i = 0; i < 768; ++i)
        file.push_back(static_cast<std::uint8_t>(i));
    return file;
}

// The picture file, written once and removed at exit.
struct bench_picture {
    std::string path;
    std::size_t bytes = 0;
    int width;
    int height;
    bench_picture(int width_, int height_, unsigned literal_top) : width(width_), height(height_)
    {
        path = (std::filesystem::temp_directory_path() /
                ("tarnov_pcx_decode_bench_" + std::to_string(::getpid()) + "_" + std::to_string(width) + "x" +
                 std::to_string(height) + "_" + std::to_string(literal_top) + ".pcx"))
                   .string();
        const std::vector<std::uint8_t> file = make_picture(width, height, literal_top);
        bytes = file.size();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out != nullptr) {
            std::fwrite(file.data(), 1, file.size(), out);
            std::fclose(out);
        }
    }
    ~bench_picture() { std::filesystem::remove(path); }
};

const bench_picture any_literals(2045, 2000, 256);
const bench_picture low_literals(2045, 2000, 192);
const bench_picture screen_picture(640, 480, 256);
const bench_picture converter_picture(40, 2048, 256);

void decode(benchmark::State& state, const bench_picture& picture)
{
    tool_state.pcx_set_palette = 0;
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        if (pcx_open(picture.path.c_str()) != 0) {
            state.SkipWithError("pcx_open failed");
            break;
        }
        for (int y = 0; y < picture.height; ++y) {
            pcx_read_row();
            checksum += tool_state.row_data[y % picture.width];
        }
        pcx_close();
        benchmark::DoNotOptimize(checksum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * picture.width * picture.height);
    state.counters["file_bytes"] = static_cast<double>(picture.bytes);
}

// Literal pixels of every value: those of 192 or more each take a run of one.
void pcx_decode_2045x2000_mixed(benchmark::State& state)
{
    decode(state, any_literals);
}

// Literal pixels below 192: the literal stretches come through whole.
void pcx_decode_2045x2000_low_literals(benchmark::State& state)
{
    decode(state, low_literals);
}

// A whole 640 x 480 screen, mixed as above.
void pcx_decode_640x480_mixed(benchmark::State& state)
{
    decode(state, screen_picture);
}

// The converter's tallest picture, 40 pixels wide: rows shorter than one window of the
// decoder's fast loop.
void pcx_decode_40x2048_mixed(benchmark::State& state)
{
    decode(state, converter_picture);
}

BENCHMARK(pcx_decode_2045x2000_mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(pcx_decode_2045x2000_low_literals)->Unit(benchmark::kMillisecond);
BENCHMARK(pcx_decode_640x480_mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(pcx_decode_40x2048_mixed)->Unit(benchmark::kMicrosecond);

}  // namespace
