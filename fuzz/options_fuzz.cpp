// Fuzzes the converter's command line: parse_options over arguments cut from the input at NUL
// bytes, then the source writer with the options read, on a small playfield.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/options.h"
#include "converter/playfield_encoder.h"
#include "converter/source_writer.h"

namespace {

std::FILE* sink = nullptr;

// Arguments beyond the first three; more would only repeat what a few of them reach.
constexpr std::size_t max_arguments = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refused options, -o and the usage text print to standard output; libFuzzer reports on
    // standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"tarnov", "in.pcx", "out.asm"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < max_arguments + 3; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty() && arguments.size() < max_arguments + 3)
        arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const parsed_options parsed = parse_options(argv.data());
    const int status = parsed.status;
    if (status != 0) {
        // A refusal is one of the table's stops, with its status.
        if (parsed.refusal.stop == run_stop::converted || exit_status_value(parsed.refusal.stop) != status)
            std::abort();
        return 0;
    }
    const convert_options_record& options = parsed.options;
    if (options.playfield_mode < PLAYFIELD_MIRROR || options.playfield_mode > PLAYFIELD_DOUBLE_MODE ||
        (options.mode_bits & MODE_VALUES_PER_LINE) == 0)
        std::abort();
    constexpr int height = 5;
    const int width = (size & 1) != 0 ? 40 : 20;
    const playfield_layout layout = playfield_layout_for(playfield_stride(width, options.playfield_mode),
                                                         options.playfield_mode,
                                                         options.colour_table != COLOUR_TABLE_OFF);
    const int stride = layout.stride;
    std::vector<std::uint8_t> playfield(static_cast<std::size_t>(stride) * height);
    for (std::size_t i = 0; i < playfield.size(); ++i)
        playfield[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::uint8_t colours[height] = {0x0e, 0x44, 0x00, 0xfe, 0x86};
    source_output out{sink, false};
    if (!write_source(out, options, layout, playfield.data(), height, colours))
        std::abort();
    return 0;
}
