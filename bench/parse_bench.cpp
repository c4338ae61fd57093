// Speed of the key-file parser: the shipped tool.ini, a 33-key tool.ini without comments and long
// key files with defines and an include.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool/startup/tool_ini_keys.h"
#include "tool/parse/parse_types.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/table_parse.h"

namespace {

// Times parse_file on a generated tool.ini, on the shipped one and on long generated key files.
// One namespace-scope object creates a temporary directory, makes it current and fills it, so the
// benchmarks open their files by bare name. Every timed pass starts with parse_init and then sets
// parse_alloc_strings. define_count ties the generated key names to the table that receives their
// values, so both sides change together.
constexpr int define_count = 20;

// Define names of equal length, so that none is the start of another.
std::string two_digits(int i)
{
    // Equal length holds for 0 ... 99: 7 gives 07 and 42 stays 42, but 100 would take three
    // characters.
    return (i < 10 ? "0" : "") + std::to_string(i);
}

// The key files, written into a temporary directory that is the current one while the
// benchmarks run.
class bench_directory {
public:
    bench_directory()
    {
        // Saved before the change of directory, so that the destructor can go back.
        old_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnov_parse_bench_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real directory name
        // only after this call.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        write_tool_ini();
        // The current directory has already changed, so a relative TARNOV_SOURCE_DIR would be
        // looked up inside the temporary directory.
        std::filesystem::copy_file(std::filesystem::path(TARNOV_SOURCE_DIR) / "data" / "tool.ini", "shipped.ini");
        write_file("part.ini", "# included part\nNUM_00 1\nTXT_00 \"included\"\n");
    }

    ~bench_directory()
    {
        // Leaves the directory before deleting it. The error_code overload keeps a failed removal
        // from throwing out of the destructor.
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A key file of the given number of lines: 20 defines, one include, key statements using them.
    static std::string key_file(int lines)
    {
        const std::string name = "keys" + std::to_string(lines) + ".ini";
        // The library may call a benchmark function several times while it settles the iteration
        // count; the file is built only once.
        if (std::filesystem::exists(name))
            return name;
        std::string text;
        for (int i = 0; i < define_count; ++i)
            text += "!define DEF_" + two_digits(i) + " " + std::to_string(i * 37) + "\n";
        text += "!include part.ini\n";
        // The 20 defines and the include are 21 lines already, so starting at 21 makes the total
        // equal lines: 5000 leaves 4979 key statements. A request below 21 still gives 21 lines.
        for (int i = define_count + 1; i < lines; ++i) {
            // define_count is even, so k has the parity of i: NUM_ keys get even numbers and txt_
            // keys odd ones. Line index 24 writes NUM_04 = DEF_04, and 25 writes txt_05.
            const std::string k = two_digits(i % define_count);
            if (i % 2 == 0)
                text += "NUM_" + k + " = DEF_" + k + "   # number " + std::to_string(i) + "\n";
            else
                text += "txt_" + k + " \"value DEF_" + k + " of line " + std::to_string(i) + "\"\n";
        }
        write_file(name, text);
        return name;
    }

private:
    static void write_file(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    static void write_tool_ini()
    {
        std::string text = "# tool library settings\n";
        for (int i = 0; i < TOOL_INI_KEY_COUNT; ++i) {
            const parse_key& key = tool_ini_keys[i];
            if (key.type == PARSE_TYPE_INTEGER_SIGNED)
                text += std::string(key.name) + " " + std::to_string(i) + "\n";
            else
                text += std::string(key.name) + " \"file" + std::to_string(i) + ".pcx\"\n";
        }
        write_file("tool.ini", text);
    }

    std::filesystem::path old_;
    std::filesystem::path dir_;
};

// Constructed during static initialisation and destroyed at exit, so the directory outlives every
// benchmark run.
bench_directory directory;

void parse_tool_ini(benchmark::State& state)
{
    for (auto _ : state) {
        parse_init();
        parse_alloc_strings = 1;
        if (parse_file("tool.ini", tool_ini_keys) != 0)
            state.SkipWithError("tool.ini not parsed");
        // Runs inside the timed loop, so its cost is part of the result.
        tool_ini_reset();
    }
}
BENCHMARK(parse_tool_ini)->Unit(benchmark::kMicrosecond);

// The tool.ini start-up reads, comments and all.
void parse_shipped_tool_ini(benchmark::State& state)
{
    for (auto _ : state) {
        parse_init();
        parse_alloc_strings = 1;
        if (parse_file("shipped.ini", tool_ini_keys) != 0)
            state.SkipWithError("shipped tool.ini not parsed");
        tool_ini_reset();
    }
}
BENCHMARK(parse_shipped_tool_ini)->Unit(benchmark::kMicrosecond);

// The table points into this object's own numbers, texts and names, so a copy's table would still
// refer to the original.
struct key_targets {
    std::int32_t numbers[define_count] = {};
    char texts[define_count][64] = {};
    std::vector<std::string> names;
    std::vector<parse_key> table;

    key_targets()
    {
        for (int i = 0; i < define_count; ++i) {
            names.push_back("NUM_" + two_digits(i));
            names.push_back("TXT_" + two_digits(i));
        }
        // Needs all names in place first: growing the vector moves the strings, and a short string
        // may keep its characters inside itself, so earlier c_str() pointers would dangle. For i =
        // 4 the names are at 8 and 9.
        for (int i = 0; i < define_count; ++i) {
            table.push_back({PARSE_TYPE_INTEGER_SIGNED, names[2 * i].c_str(), &numbers[i], 0, 0});
            table.push_back({PARSE_TYPE_STRING, names[2 * i + 1].c_str(), texts[i], 0, sizeof texts[i]});
        }
        // parse_file receives no entry count; this empty entry closes the table.
        table.push_back({});
    }
};

void parse_key_file(benchmark::State& state)
{
    const std::string name = bench_directory::key_file(static_cast<int>(state.range(0)));
    key_targets targets;
    // Counts the key file alone, without the bytes of part.ini.
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(name));
    for (auto _ : state) {
        parse_init();
        parse_alloc_strings = 0;
        if (parse_file(name.c_str(), targets.table.data()) != 0)
            state.SkipWithError("key file not parsed");
    }
    // An even index is needed, since the file sets no odd NUM_ key. DEF_04 is 4 * 37 = 148, which
    // arrives only if the define was replaced by its value.
    if (targets.numbers[4] != 4 * 37)
        state.SkipWithError("defines not applied");
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(parse_key_file)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
