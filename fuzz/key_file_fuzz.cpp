// Fuzzes the whole-file parse of key files: the preprocessor and parse_file, with the tool.ini
// key table as start-up uses it, or with a table of every value type.
//
// A key given twice leaves the first text or integer line to nobody: the parser hands its
// copies to the targets' owner and never frees an overwritten one. Leak checks are therefore
// off here; key_file_incremental_fuzz frees after every statement and keeps them on. Those
// copies add up over a run (about 1 GB after half a million inputs), so sessions longer than a
// few minutes want -rss_limit_mb=4096.
#include <cstddef>
#include <cstdint>

#include "fuzz/key_file_fuzz_support.h"
#include "tool/startup/tool_ini_keys.h"
#include "tool/parse/table_parse.h"

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    key_file_fuzz::enter_private_directory(argc, argv);
    key_file_fuzz::reset_targets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace key_file_fuzz;
    const bool wide_table = size > 0 && (data[0] & 8) != 0;
    run_settings settings = take_settings(data, size);
    write_input(data, size);
    tool_ini_reset();
    if (wide_table) {
        reset_modules(settings);
        (void)parse_file(input_name, wide_keys);
        release_targets(settings.alloc_strings == 1);
    } else {
        // Start-up reads tool.ini with texts stored as new copies.
        settings.alloc_strings = 1;
        reset_modules(settings);
        (void)parse_file(input_name, tool_ini_keys);
        tool_ini_reset();
    }
    return 0;
}
