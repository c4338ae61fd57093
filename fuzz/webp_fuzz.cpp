// The WebP reader on arbitrary files, once at the file's size and once with a sink that wants
// a third of it (libwebp's scaler): every header and row it hands out is checked by the
// checking sink.
//
// Input: the file.
#include "fuzz/checking_sink.h"
#include "tool/picture/webp/webp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::run_both_sinks(webp_decode, data, size, true);
    return 0;
}
