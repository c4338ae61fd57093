// Runs a harness once over each file named on its command line (arguments beginning with '-'
// are libFuzzer's flags, which a harness's start may add, and are passed over), for builds
// without libFuzzer:
// the fuzz regression of the test suite (seeds and saved crash inputs). A harness that finds a
// fault aborts, so the exit status tells.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Inputs beyond this are refused rather than read: the seeds and saved inputs are small, and
// libFuzzer's own runs stay far below it.
constexpr long max_input = 16L << 20;

bool read_input(const char* name, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    std::uint8_t block[65536];
    std::size_t got;
    bool fits = true;
    while (fits && (got = std::fread(block, 1, sizeof block, file)) > 0) {
        fits = bytes.size() + got <= static_cast<std::size_t>(max_input);
        if (fits)
            bytes.insert(bytes.end(), block, block + got);
    }
    const bool read = fits && std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::uint8_t> bytes;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        ++inputs;
        if (!read_input(argv[i], bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
            return 1;
        }
        // A copy of exactly the input's size, so that the sanitizers see any read past its end.
        const std::vector<std::uint8_t> input(bytes);
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::fprintf(stderr, "replay: %d inputs\n", inputs);
    return 0;
}
