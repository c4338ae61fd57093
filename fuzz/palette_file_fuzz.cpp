// Loading arbitrary palette files at any start index, checked against what the file holds,
// and saving the loaded entries again.
//
// Input: one byte, the start index; then the file. A file whose entries would run past entry
// 255 ends the program by design (tested elsewhere), so it is not loaded here.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tool/core/error_codes.h"
#include "tool/screen/palette_files.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int start = data[0];
    const std::uint8_t* file = data + 1;
    const std::size_t file_size = size - 1;
    const bool has_header = file_size >= 5 && std::memcmp(file, "col", 3) == 0;
    const int count = has_header ? file[3] | (file[4] << 8) : 0;
    if (has_header && start + count > 256)
        return 0;
    const std::string path = fuzz_support::write_input("in.col", file, file_size);

    fuzz_support::reset_modules();
    // A palette to tell changed entries from kept ones.
    std::uint8_t before[768];
    for (int k = 0; k < 768; ++k)
        before[k] = static_cast<std::uint8_t>(k * 7 + 3);
    set_palette_range(0, 256, before);

    const int result = load_palette(start, path.c_str());
    const bool whole = has_header && file_size >= 5 + 3 * static_cast<std::size_t>(count);
    std::uint8_t expected[768];
    std::memcpy(expected, before, sizeof expected);
    if (whole)
        std::memcpy(expected + 3 * start, file + 5, 3 * static_cast<std::size_t>(count));
    if (result != (whole ? 0 : FILE_OPEN_ERROR) || tool_state.last_error != result)
        fail("load_palette gave the wrong result");
    if (std::memcmp(palette_store, expected, sizeof expected) != 0)
        fail("palette_store differs from the file's entries");

    // Saving the same range again gives the file's header and entries.
    if (whole) {
        const std::string saved = fuzz_support::temp_dir() + "/out.col";
        if (save_palette(start, count, saved.c_str()) != 0)
            fail("save_palette failed");
        std::FILE* in = std::fopen(saved.c_str(), "rb");
        std::vector<std::uint8_t> bytes(5 + 3 * static_cast<std::size_t>(count) + 1);
        const std::size_t got = in != nullptr ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
        if (in != nullptr)
            std::fclose(in);
        if (got != bytes.size() - 1 || std::memcmp(bytes.data(), file, got) != 0)
            fail("the saved file differs from the loaded one");
    }

    fuzz_support::reset_modules();
    return 0;
}
