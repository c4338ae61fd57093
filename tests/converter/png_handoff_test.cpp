// The hand-off of PNG runs: which command lines go to the twin tarnov-png, and the statically
// linked tarnov without its twin, which refuses PNG files and converts PCX pictures itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/png_handoff.h"
#include "tests/support/file_bytes.h"
#include "tests/support/tarnov_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string png_picture = std::string(TARNOV_FIXTURES) + "/png/netpbm_indexed4.png";
const std::string pcx_picture = std::string(TARNOV_SOURCE_DIR) + "/data/example.pcx";

struct handoff_case {
    std::vector<std::string> args;  // after the program name
    bool handed_over;
};

void PrintTo(const handoff_case& c, std::ostream* out)
{
    for (const std::string& a : c.args)
        *out << a << ' ';
}

class run_may_need_png_test : public ::testing::TestWithParam<handoff_case> {};

TEST_P(run_may_need_png_test, decides_from_infile_signature_and_preview_name)
{
    std::vector<std::string> all = {"tarnov"};
    all.insert(all.end(), GetParam().args.begin(), GetParam().args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(run_may_need_png(static_cast<int>(all.size()), argv.data()), GetParam().handed_over);
}

INSTANTIATE_TEST_SUITE_P(
    command_lines, run_may_need_png_test,
    ::testing::Values(
        // The picture's first bytes decide, not its name.
        handoff_case{{png_picture, "out.asm"}, true}, handoff_case{{pcx_picture, "out.asm", "-c", "-r"}, false},
        handoff_case{{"missing.png", "out.asm"}, false},
        // Only regular files are looked into: a directory (or a pipe, a device) stays here.
        handoff_case{{TARNOV_FIXTURES, "out.asm"}, false},
        // Without an outfile the run only prints the usage.
        handoff_case{{png_picture}, false},
        // A PNG preview behind any of the four prefixes, in either letter case.
        handoff_case{{pcx_picture, "out.asm", "-vprev.png"}, true},
        handoff_case{{pcx_picture, "out.asm", "/VPREV.PnG"}, true},
        handoff_case{{pcx_picture, "out.asm", "-c", ":vx.png", "-r"}, true},
        handoff_case{{pcx_picture, "out.asm", "\\v.png"}, true},
        handoff_case{{pcx_picture, "out.asm", "-vprev.pcx"}, false},
        handoff_case{{pcx_picture, "out.asm", "-v"}, false},
        // Not an option -v: a name without prefix, another letter with a .png value.
        handoff_case{{pcx_picture, "out.asm", "vprev.png"}, false},
        handoff_case{{pcx_picture, "out.asm", "-nprev.png"}, false}));

TEST(png_twin_path, beside_the_program_else_nothing)
{
    const temp_dir dir("tarnov_twin");
    ASSERT_TRUE(dir.made());
    const std::string self = (fs::path(dir.path()) / "tarnov").string();
    EXPECT_EQ(png_twin_path(self), "");
    EXPECT_EQ(png_twin_path("tarnov"), "");
    const fs::path twin = fs::path(dir.path()) / png_twin_name;
    write_file(twin, "");
    fs::permissions(twin, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(png_twin_path(self), "") << "a twin that cannot be run is no twin";
    fs::permissions(twin, fs::perms::owner_all);
    EXPECT_EQ(png_twin_path(self), twin.string());
}

// The statically linked program alone, as when its twin was not installed.
class program_without_twin : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(fs::path(TARNOV_EXE).parent_path() / png_twin_name))
            GTEST_SKIP() << "this build's tarnov reads PNG itself";
        ASSERT_TRUE(dir_.made());
        program_ = fs::path(dir_.path()) / "tarnov";
        fs::copy_file(TARNOV_EXE, program_);
        fs::copy_file(png_picture, fs::path(dir_.path()) / "in.png");
        fs::copy_file(pcx_picture, fs::path(dir_.path()) / "in.pcx");
    }
    run_result run(const std::vector<std::string>& args)
    {
        return wait_tarnov(start_program(program_.string(), dir_.path(), args, fs::path(dir_.path()) / ".console"));
    }

    temp_dir dir_{"tarnov_no_twin"};
    fs::path program_;
};

TEST_F(program_without_twin, refuses_png_and_converts_pcx)
{
    const run_result png_in = run({"in.png", "out.asm"});
    EXPECT_EQ(png_in.status, 3);
    EXPECT_TRUE(ends_with(png_in.console, "Error loading picture file \"in.png\": PNG support needs tarnov-png "
                                          "(not found beside tarnov) and libspng\n"))
        << png_in.console;
    EXPECT_FALSE(fs::exists(fs::path(dir_.path()) / "out.asm"));

    const run_result png_preview = run({"in.pcx", "out.asm", "-vprev.png"});
    EXPECT_EQ(png_preview.status, 14);
    EXPECT_TRUE(ends_with(png_preview.console, "\nCouldn't write preview file \"prev.png\".\n"))
        << png_preview.console;
    EXPECT_TRUE(fs::exists(fs::path(dir_.path()) / "out.asm")) << "the source is written before the preview";
    EXPECT_FALSE(fs::exists(fs::path(dir_.path()) / "prev.png"));

    const run_result pcx = run({"in.pcx", "out2.asm", "-vprev.pcx"});
    EXPECT_EQ(pcx.status, 0);
    EXPECT_TRUE(fs::exists(fs::path(dir_.path()) / "prev.pcx"));
}

}  // namespace
