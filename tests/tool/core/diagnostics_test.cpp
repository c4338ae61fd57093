// Console messages, the start video mode, the fatal exit and its log file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/bios_video.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/core/keyboard_handler.h"
#include "tool/startup/tool_reset.h"

namespace {

// Each test runs in a fresh temporary directory with the diagnostics in their initial state.
class diagnostics_test : public testing::Test {
protected:
    // Runs after the member work has been constructed, so relative file names in a test resolve
    // inside its own directory. A failed ASSERT_TRUE here keeps the test body from running, while
    // TearDown still does.
    void SetUp() override
    {
        // The fast style forks and runs the death statement at once, so the child inherits the
        // directory and the globals as the test has set them so far. The threadsafe style would
        // start the test program again and repeat the test from its beginning.
        GTEST_FLAG_SET(death_test_style, "fast");
        tool_reset_all();
        ASSERT_TRUE(work.made());
        dir = work.path();
    }
    void TearDown() override { tool_reset_all(); }

    temp_dir work{"tarnov_diag", temp_dir::make_current};
    std::string dir;
};

// Captures standard output only around the one call, so the result holds exactly what t_printf
// printed, or an empty string when the message was held back.
std::string print(int level, const char* format, const char* argument)
{
    testing::internal::CaptureStdout();
    t_printf(level, format, argument);
    return testing::internal::GetCapturedStdout();
}

TEST_F(diagnostics_test, t_printf_shows_messages_up_to_the_verbosity)
{
    // A message is shown when its level is not above the verbosity: 2 lets levels 0 to 2 through
    // and stops 3, and -1 silences even level 0.
    struct {
        int verbosity;
        int level;
        bool shown;
    } const cases[] = {{2, 0, true}, {2, 1, true}, {2, 2, true}, {2, 3, false},
                       {0, 0, true}, {0, 1, false}, {-1, 0, false}};
    for (const auto& c : cases) {
        diagnostics.verbosity = c.verbosity;
        EXPECT_EQ(print(c.level, "\nVBE %s", "2.0"), c.shown ? "\nVBE 2.0" : "")
            << c.verbosity << "/" << c.level;
        EXPECT_STREQ(diagnostics.text_buffer, "\nVBE 2.0") << "formatted even when not shown";
    }
}

TEST_F(diagnostics_test, t_printf_prints_the_formatted_text_without_reinterpreting_it)
{
    // The argument is itself full of format directives. Using the finished text as a format a
    // second time would turn %% into % and fetch arguments that were not passed.
    EXPECT_EQ(print(0, "%s", "100%d %s %%"), "100%d %s %%");
}

TEST_F(diagnostics_test, t_printf_text_of_999_characters_fits_and_1000_overflow)
{
    // 999 characters and the terminating zero take 1000 bytes. One character more and the whole
    // text gives way to the overflow message, both on the console and in the buffer; it is not cut
    // short.
    const std::string fits(999, 'a');
    EXPECT_EQ(print(0, "%s", fits.c_str()), fits);
    const std::string too_long(1000, 'b');
    EXPECT_EQ(print(0, "%s", too_long.c_str()), "t_printf() Text buffer overflow");
    EXPECT_STREQ(diagnostics.text_buffer, "t_printf() Text buffer overflow");
}

TEST_F(diagnostics_test, t_printf_flushes_every_stream_even_when_silent)
{
    std::FILE* file = std::fopen("buffered.txt", "w");
    ASSERT_NE(file, nullptr);
    // These seven bytes wait in the stdio buffer of the file, so stat can report a size of 7
    // before fclose only if t_printf flushed streams other than its own.
    std::fputs("pending", file);
    diagnostics.verbosity = 0;
    EXPECT_EQ(print(1, "%s", "chatty"), "");
    struct stat info {};
    ASSERT_EQ(stat("buffered.txt", &info), 0);
    EXPECT_EQ(info.st_size, 7);
    std::fclose(file);
}

TEST_F(diagnostics_test, tool_log_init_records_mode_and_joins_the_log_path_with_a_slash)
{
    bios_video.mode = 0x13;
    // Leftover text, so that the empty buffer expected below must come from tool_log_init.
    std::snprintf(diagnostics.text_buffer, sizeof diagnostics.text_buffer, "old");
    tool_log_init();
    EXPECT_EQ(diagnostics.start_video_mode, 0x13);
    EXPECT_STREQ(diagnostics.text_buffer, "");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(diagnostics.log_path, std::string(cwd) + "/tool_log.txt");
}

TEST_F(diagnostics_test, tool_log_init_in_the_root_directory)
{
    // The root path already ends in a slash, so plain joining would give "//tool_log.txt".
    std::filesystem::current_path("/");
    tool_log_init();
    EXPECT_EQ(diagnostics.log_path, "/tool_log.txt");
}

TEST_F(diagnostics_test, tool_log_init_handles_directories_longer_than_255_characters)
{
    // Each round adds 61 characters, one slash and a 60-character name, until the path has at
    // least 600. Single names stay short because file systems commonly limit a name to 255 bytes;
    // only the whole path is long.
    std::string deep = dir;
    while (deep.size() < 600) {
        deep += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    std::filesystem::current_path(deep);
    tool_log_init();
    EXPECT_EQ(diagnostics.log_path, deep + "/tool_log.txt");
}

const char* const console_report =
    "\ntool_exit() invoked!!!"
    "\nTo get more information, please compile with \n #define T_DEBUG_ALLOW"
    "\nError: ";

// The log names T_DEBUG where the console text names T_DEBUG_ALLOW, so the two reports cannot
// share one constant.
std::string log_report(const char* name)
{
    return std::string("\ntool_exit() invoked!!!"
                       "\nTo get more information, please compile with \n #define T_DEBUG"
                       "\nError: ") +
           name;
}

// In the child: send standard output to console.txt and record, when the process ends, the
// video mode and whether the keyboard handler still holds interrupt vector 9.
void capture_child()
{
    std::fflush(stdout);
    // Aborting ends the child by a signal, which ExitedWithCode does not match, so a failed
    // redirection cannot pass for a proper exit.
    if (std::freopen("console.txt", "w", stdout) == nullptr)
        std::abort();
    // The handler runs inside exit(), after tool_exit has done its restoring. The child's memory
    // is lost to the parent, so the findings travel through a file.
    std::atexit([] {
        std::FILE* state = std::fopen("state.txt", "w");
        // Two signs are combined: the installed flag and the vector itself. The file says
        // "keyboard 0" only if the flag is clear and vector 9 is the BIOS routine again.
        const bool bios_vector = dos_get_vector(keyboard_interrupt) == bios_keyboard_interrupt;
        std::fprintf(state, "mode %d keyboard %d", bios_get_video_mode(),
                     keyboard_handler.installed || !bios_vector ? 1 : 0);
        std::fclose(state);
    });
}

TEST_F(diagnostics_test, tool_exit_restores_the_mode_reports_logs_and_exits_with_the_code)
{
    // tool_log_init records this mode as the one to return to. The child then switches to 0x101,
    // so "mode 3" in state.txt shows that tool_exit went back.
    bios_video.mode = 3;
    tool_log_init();
    {
        std::ofstream old("tool_log.txt");
        old << "report of an earlier run\n";
    }
    EXPECT_EXIT(
        {
            capture_child();
            keyboard_handler_install();
            bios_set_video_mode(0x101);
            tool_exit(9);
        },
        testing::ExitedWithCode(9), "");
    EXPECT_EQ(read_file("console.txt"), std::string(console_report) + "TOOL_INIT_ERROR");
    EXPECT_EQ(read_file("state.txt"), "mode 3 keyboard 0");

    const std::string log = read_file("tool_log.txt");
    // The date has the layout of asctime: a day below 10 is padded with a space, and the seconds
    // may reach 60 for a leap second.
    const std::regex date("\n\\*{14} LOGDATE: (Mon|Tue|Wed|Thu|Fri|Sat|Sun) "
                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                          "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, date)) << log;
    EXPECT_EQ(match.position(0), 0) << "the earlier report is gone";
    EXPECT_EQ(match.length(0), 25 + 24 + 1);  // "\n" "*" x 14 " LOGDATE: ", date, "\n"
    // Everything after the header must be the report and nothing else.
    EXPECT_EQ(log.substr(static_cast<std::size_t>(match.length(0))), log_report("TOOL_INIT_ERROR"));
}

TEST_F(diagnostics_test, tool_exit_names_unknown_codes_and_passes_the_low_byte_on)
{
    tool_log_init();
    // An exit status keeps only the low eight bits, so 300 arrives as 300 - 256 = 44. Code 102
    // falls in a gap between the named codes 101 and 103.
    struct {
        int code;
        int status;
        const char* name;
    } const cases[] = {{0, 0, "NO ERROR TEXT AVAILABLE"},
                       {102, 102, "NO ERROR TEXT AVAILABLE"},
                       {300, 44, "GENERIC_MEMORY_NOT_AVAILABLE"}};
    // What a child changes in diagnostics is lost with it, so each case starts from the state that
    // tool_log_init left in this process.
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                capture_child();
                tool_exit(c.code);
            },
            testing::ExitedWithCode(c.status), "");
        EXPECT_EQ(read_file("console.txt"), std::string(console_report) + c.name);
        const std::string log = read_file("tool_log.txt");
        // The last occurrence must begin exactly one report length before the end, which means the
        // log ends with the report.
        EXPECT_EQ(log.rfind(log_report(c.name)), log.size() - log_report(c.name).size());
    }
}

TEST_F(diagnostics_test, tool_exit_without_a_creatable_log_ends_with_status_1)
{
    tool_log_init();
    // The directory "missing" does not exist, so the file cannot be created. The child then ends
    // with 1 instead of 203, and the console tells both errors.
    diagnostics.log_path = dir + "/missing/tool_log.txt";
    EXPECT_EXIT(
        {
            capture_child();
            keyboard_handler_install();
            bios_set_video_mode(0x101);
            tool_exit(203);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_file("console.txt"), std::string(console_report) + "VESA_DRIVER_ERROR" +
                                            "\nCouldn't open log file... (exiting)");
    // Video mode and keyboard vector are given back on this path too.
    EXPECT_EQ(read_file("state.txt"), "mode 3 keyboard 0");
}

TEST_F(diagnostics_test, tool_exit_when_the_log_cannot_be_appended_ends_with_status_1)
{
    tool_log_init();
    // With the first-open mark cleared, tool_exit appends instead of creating, and the failure has
    // its own message.
    diagnostics.log_first_open = false;
    diagnostics.log_path = dir + "/missing/tool_log.txt";
    EXPECT_EXIT(
        {
            capture_child();
            tool_exit(9);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_file("console.txt"), std::string(console_report) + "TOOL_INIT_ERROR" +
                                            "\nCouldn't append log file (exiting)... (exiting)");
}

TEST_F(diagnostics_test, tool_exit_before_tool_log_init_logs_in_the_current_directory)
{
    EXPECT_EXIT(
        {
            capture_child();
            tool_exit(9);
        },
        testing::ExitedWithCode(9), "");
    EXPECT_NE(read_file("tool_log.txt").find(log_report("TOOL_INIT_ERROR")), std::string::npos);
}

}  // namespace
