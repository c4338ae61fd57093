// Toolkit start-up and shut-down: work buffers, start directory and their failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_init.h"

namespace {

class tool_init_test : public testing::Test {
protected:
    void SetUp() override
    {
        // The child is forked with the directory and the diagnostics prepared below already in
        // place.
        GTEST_FLAG_SET(death_test_style, "fast");
        tool_init_reset();
        diagnostics_reset();
        ASSERT_TRUE(work.made());
        dir = work.path();
        // Has to follow the resets and the change of directory, so that the log path it records
        // points into the temporary directory.
        tool_log_init();
    }
    void TearDown() override
    {
        tool_init_reset();
        diagnostics_reset();
    }

    temp_dir work{"tarnov_init", temp_dir::make_current};
    std::string dir;
};

// Reads in the parent what the child printed; the child's redirected output is reachable only
// through this file.
std::string console()
{
    return read_file("console.txt");
}

void console_to_file()
{
    std::fflush(stdout);
    if (std::freopen("console.txt", "w", stdout) == nullptr)
        std::abort();
}

// Allocations the stand-in allocator grants before it fails.
int allowed_allocations = 0;

// The report of tool_exit for code 300. Each failure prints its own message in front of it.
const std::string memory_report =
    "\ntool_exit() invoked!!!"
    "\nTo get more information, please compile with \n #define T_DEBUG_ALLOW"
    "\nError: GENERIC_MEMORY_NOT_AVAILABLE";

TEST_F(tool_init_test, start_up_makes_the_buffers_and_records_the_start_directory)
{
    // A leftover error, so that the 0 expected below must have been set by a successful start.
    diagnostics.init_error = 9;
    tool_init();
    EXPECT_EQ(diagnostics.init_error, 0);
    ASSERT_NE(tool_init_state.format_buffer, nullptr);
    ASSERT_NE(tool_init_state.scratch_picture, nullptr);
    // Both buffers are usable over their whole size.
    tool_init_state.format_buffer[format_buffer_size - 1] = 'x';
    tool_init_state.scratch_picture[scratch_picture_size - 1] = 1;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(tool_init_state.start_dir, cwd);

    // Clearing the pointers is what makes the second shut-down below harmless.
    tool_deinit();
    EXPECT_EQ(tool_init_state.format_buffer, nullptr);
    EXPECT_EQ(tool_init_state.scratch_picture, nullptr);
    EXPECT_EQ(tool_init_state.start_dir, "");
    tool_deinit();  // a second shut-down finds nothing to free
}

TEST_F(tool_init_test, work_buffer_failures_end_through_tool_exit_300)
{
    // The failing-th allocation is the one refused: 1 grants none, 2 grants one and refuses the
    // next.
    for (int failing : {1, 2}) {
        EXPECT_EXIT(
            {
                console_to_file();
                allowed_allocations = failing - 1;
                tool_init_state.allocate = [](std::size_t size) -> void* {
                    // The counter is compared before it is lowered. Starting from 1, the first
                    // call sees 1 and allocates, the second sees 0 and returns null.
                    return allowed_allocations-- > 0 ? std::malloc(size) : nullptr;
                };
                tool_init();
            },
            testing::ExitedWithCode(300 & 255), "");
        EXPECT_EQ(console(), "Speicherprobleme... Bye!" + memory_report) << failing;
    }
}

TEST_F(tool_init_test, unreadable_current_directory_ends_through_tool_exit_300)
{
    // The child enters a directory and removes it by its absolute path, because the relative name
    // would be looked up inside it. The console file was opened and the log path recorded before
    // the move, so both still point to the temporary directory. The parent never moves and can
    // read the file afterwards.
    EXPECT_EXIT(
        {
            console_to_file();
            std::filesystem::create_directory("gone");
            std::filesystem::current_path("gone");
            std::filesystem::remove(std::filesystem::path(dir) / "gone");
            tool_init();
        },
        testing::ExitedWithCode(300 & 255), "");
    EXPECT_EQ(console(), "Unknown (SPWAP_PATH) ERROR!" + memory_report);
}

}  // namespace
