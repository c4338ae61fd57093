// Graphics start-up failures of the conversion run: without VBE or without a 640 x 480 mode
// the run ends through the fatal exit with status 9; a mode that cannot be set leaves no screen
// for the picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "converter/conversion_run.h"
#include "platform/vbe_layer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"

namespace fs = std::filesystem;

namespace {

// In the child: builds the hardware, sends the console to console.txt and runs the converter.
void convert_on(const vbe_config& config)
{
    std::fflush(stdout);
    if (std::freopen("console.txt", "w", stdout) == nullptr)
        std::abort();
    tool_reset_all();
    vbe_configure(config);
    std::string args[] = {"tarnov", "two_rows.pcx", "out.asm"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
    std::exit(tarnov_main(3, argv));
}

struct hardware_case {
    const char* name;
    vbe_config config;
};

class graphics_start_run : public testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_TRUE(work.made());
        dir = work.path();
        fs::copy_file(fs::path(TARNOV_FIXTURES) / "converter" / "two_rows.pcx", dir / "two_rows.pcx");
    }
    void TearDown() override { tool_reset_all(); }

    temp_dir work{"tarnov_start", temp_dir::make_current};
    fs::path dir;
};

class graphics_start : public graphics_start_run, public testing::WithParamInterface<hardware_case> {};

TEST_P(graphics_start, ends_through_tool_exit_9)
{
    EXPECT_EXIT(convert_on(GetParam().config), testing::ExitedWithCode(9), "");
    const std::string console = read_file(dir / "console.txt");
    EXPECT_EQ(console.rfind("\nCall of tarnov two_rows.pcx out.asm\n", 0), 0u) << console;
    const std::string report =
        "\ntool_exit() invoked!!!"
        "\nTo get more information, please compile with \n #define T_DEBUG_ALLOW"
        "\nError: TOOL_INIT_ERROR";
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), report.size())), report);
    const std::string log = read_file(dir / "tool_log.txt");
    EXPECT_EQ(log.rfind("\n************** LOGDATE: ", 0), 0u);
    const std::string logged = "\ntool_exit() invoked!!!"
                               "\nTo get more information, please compile with \n #define T_DEBUG"
                               "\nError: TOOL_INIT_ERROR";
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), logged.size())), logged);
    EXPECT_FALSE(fs::exists(dir / "out.asm"));
}

INSTANTIATE_TEST_SUITE_P(
    hardware, graphics_start,
    testing::Values(hardware_case{"no_vbe", vbe_config{.present = false}},
                    hardware_case{"no_640x480_mode",
                                  vbe_config{.modes = {vbe_mode_config{.number = 0x103,
                                                                       .x_resolution = 800,
                                                                       .y_resolution = 600,
                                                                       .bytes_per_line = 800}}}}),
    [](const testing::TestParamInfo<hardware_case>& info) { return std::string(info.param.name); });

// The mode is found but every set fails: the picture has no screen to go to, so the load is
// refused and the run ends with status 3 on the text console instead of drawing through
// entries that were never installed.
TEST_F(graphics_start_run, failed_mode_set_ends_with_the_picture_load_error)
{
    vbe_config config;
    config.linear_set_fails = true;
    config.banked_set_fails = true;
    EXPECT_EXIT(convert_on(config), testing::ExitedWithCode(3), "");
    const std::string console = read_file(dir / "console.txt");
    const std::string end = "Error loading picture file \"two_rows.pcx\"\nNo graphics mode could be set to draw it on.\n";
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), end.size())), end) << console;
    EXPECT_EQ(console.find("Picture size"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "out.asm"));
    EXPECT_FALSE(fs::exists(dir / "tool_log.txt"));
}

}  // namespace
