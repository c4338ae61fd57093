// Many conversions at once in one directory (as make -j starts them), all reading one tool.ini
// that uses a define and an include: every run gets its settings and writes its own output.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/tarnov_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int runs = 32;

// A run directory with the picture, tool.ini, the file it includes and the toolkit data. The
// font goes by a name of its own that only the define gives, and the verbosity that hides the
// level-1 VBE lines only comes in through the include.
void prepare(const fs::path& dir)
{
    fs::copy_file(fs::path(TARNOV_FIXTURES) / "converter" / "modes40.pcx", dir / "modes40.pcx");
    fs::create_directory(dir / "tool.dat");
    fs::copy_file(fs::path(TARNOV_SOURCE_DIR) / "data" / "tool.dat" / "default.fnt", dir / "tool.dat" / "shared.fnt");
    write_file(dir / "tool.ini",
               "# settings shared by every run\n"
               "!define @QUIET@ 0\n"
               "!define @FONT@ shared.fnt\n"
               "!include run_settings.ini\n");
    write_file(dir / "run_settings.ini",
               "VERBOSITY @QUIET@\n"
               "DEFAULT_FONT_NAME @FONT@\n"
               "DELETE_TEMPORARY_FILES 1\n");
}

std::string output_name(int run) { return "out_" + std::to_string(run) + ".asm"; }

// Options that differ from run to run, so that every output is a different text.
std::vector<std::string> arguments(int run)
{
    std::vector<std::string> args = {"modes40.pcx", output_name(run), "-o" + std::to_string(1 + run % 15),
                                     "-m" + std::to_string(1 + run % 3)};
    if (run % 2 == 0)
        args.push_back("-c");
    return args;
}

std::set<std::string> entries(const fs::path& dir)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(concurrent_runs, thirty_two_conversions_at_once_in_one_directory_each_get_settings_and_output)
{
    temp_dir shared{"tarnov_together"};
    temp_dir alone{"tarnov_alone"};
    temp_dir consoles{"tarnov_consoles"};
    ASSERT_TRUE(shared.made() && alone.made() && consoles.made());
    prepare(shared.path());
    prepare(alone.path());

    // The same runs one after another give the texts every run at once must give too.
    std::vector<run_result> expected;
    for (int run = 0; run < runs; ++run) {
        expected.push_back(run_tarnov(alone.path(), arguments(run)));
        const run_result& r = expected.back();
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(r.console.rfind(tarnov_echo(arguments(run)), 0), 0u) << r.console;
        EXPECT_NE(r.console.find("\nPicture size: 40x3"), std::string::npos) << r.console;
        // VERBOSITY 0 from the included file hides the level-1 lines of the mode search.
        EXPECT_EQ(r.console.find("VBE Version"), std::string::npos) << r.console;
        EXPECT_EQ(r.console.find("TOOL.INI"), std::string::npos) << r.console;
    }

    std::vector<tarnov_process> started;
    for (int run = 0; run < runs; ++run)
        started.push_back(start_tarnov(shared.path(), arguments(run),
                                       fs::path(consoles.path()) / ("console_" + std::to_string(run))));
    std::set<std::string> names = {"modes40.pcx", "tool.dat", "tool.ini", "run_settings.ini"};
    for (int run = 0; run < runs; ++run) {
        const run_result r = wait_tarnov(started[static_cast<std::size_t>(run)]);
        EXPECT_EQ(r.status, 0) << "run " << run << ": " << r.console;
        EXPECT_EQ(r.console, expected[static_cast<std::size_t>(run)].console) << "run " << run;
        EXPECT_EQ(read_file(fs::path(shared.path()) / output_name(run)),
                  read_file(fs::path(alone.path()) / output_name(run)))
            << "run " << run;
        names.insert(output_name(run));
    }
    // No temporary file of the parser or of the output is left, and no run wrote a log.
    EXPECT_EQ(entries(shared.path()), names);
}

}  // namespace
