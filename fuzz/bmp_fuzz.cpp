// The BMP reader on arbitrary files: every header, row and index it hands out is checked by
// the checking sink, and each row comes exactly once.
//
// Input: the file.
#include "fuzz/checking_sink.h"
#include "tool/picture/bmp/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::run_both_sinks(bmp_decode, data, size, true);
    return 0;
}
