// Fuzzes the incremental parse of key files (parse_open, parse_next, parse_close) with a table
// of every value type. The values of each statement are freed as soon as it is read, so leak
// checks stay on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/key_file_fuzz_support.h"
#include "tool/core/error_codes.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/preprocessor.h"
#include "tool/parse/table_parse.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    key_file_fuzz::enter_private_directory(argc, argv);
    key_file_fuzz::reset_targets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace key_file_fuzz;
    const run_settings settings = take_settings(data, size);
    write_input(data, size);
    reset_modules(settings);
    const bool alloc_strings = settings.alloc_strings == 1;

    parse_stream* stream = nullptr;
    if (parse_open(input_name, &stream, wide_keys) != 0) {
        if (stream != nullptr)
            std::abort();  // a failed open hands out no stream
        parse_delete_temp_files();
        return 0;
    }
    // Every statement reads at least its key, so the text runs out before this many.
    const std::uint32_t most_statements = stream->size + 1;
    char name[8];
    for (std::uint32_t statement = 0;; ++statement) {
        if (statement > most_statements)
            std::abort();
        std::int32_t id = -1;
        const int result = parse_next(stream, name, sizeof name, &id);
        // Allocation mode is switched off and on again by LIST keys only inside their reading.
        if (parse_alloc_strings != settings.alloc_strings)
            std::abort();
        if (id >= 0)
            release_values_of(id, alloc_strings);
        if (result != 0)
            break;
    }
    if (parse_close(&stream) != 0 || stream != nullptr)
        std::abort();
    if (parse_close(&stream) != PARSE_NO_FILE_OPEN)
        std::abort();
    release_targets(alloc_strings);
    return 0;
}
