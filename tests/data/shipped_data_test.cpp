// The shipped data: the toolkit pictures are what their program draws and real PCX files for
// other decoders, data/tool.ini sets every key to its built-in value, and the help text and the
// manual page name every option and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "converter/exit_status.h"
#include "converter/usage.h"

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/startup/tool_ini_keys.h"
#include "tool/startup/tool_reset.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/table_parse.h"

namespace fs = std::filesystem;

namespace {

// The tests hold the shipped files against what the program itself yields: the bytes its picture
// tool draws, the key table, the printed usage text and the exit status table. run() is the way
// out to the shell, both for the picture tool and for outside decoders, and a test whose decoder
// is not installed skips. The tool.ini test works on global tool state, so it resets that state
// before parsing and again at its end.
const fs::path tool_dat = fs::path(TARNOV_SOURCE_DIR) / "data" / "tool.dat";

// Holds 19 names, the number of files the first test expects from the drawing program, so a new
// picture needs both the name here and the count there.
const char* const picture_files[] = {
    "screen.pcx", "reboot.pcx", "config.pcx", "read.pcx",  "write.pcx", "ok.pcx",    "not_ok.pcx",
    "up.pcx",     "down.pcx",   "left.pcx",   "right.pcx", "dup.pcx",   "ddown.pcx", "close.pcx",
    "hide.pcx",   "move.pcx",   "exit.pcx",   "help.pcx",  "game.pcx"};

// Runs a shell command; returns its exit status and its standard output.
std::pair<int, std::string> run(const std::string& command)
{
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    // The -1 differs from every exit status, so callers that compare with 0 see the failure. A
    // command the shell cannot find still gets a pipe and ends with the shell's own nonzero
    // status.
    if (pipe == nullptr)
        return {-1, out};
    char buffer[4096];
    // Appends by length, not as a C string, because the PPM output holds zero bytes. A read of 0
    // bytes ends the loop.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(shipped_data, toolkit_pictures_are_what_their_program_draws)
{
    temp_dir out("tarnov_pictures");
    ASSERT_TRUE(out.made());
    ASSERT_EQ(run(std::string(TARNOV_MAKE_PICTURES) + " " + out.path()).first, 0);
    int made = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        (void)entry;
        ++made;
    }
    // Counts what landed in the fresh directory, so a drawn picture that picture_files does not
    // name is noticed too. The loop below finds the missing ones.
    EXPECT_EQ(made, 19);
    for (const char* name : picture_files) {
        const std::vector<std::uint8_t> shipped = read_bytes(tool_dat / name);
        // A file that cannot be opened reads as empty, and two missing files would otherwise
        // compare equal.
        ASSERT_FALSE(shipped.empty()) << name;
        EXPECT_EQ(read_bytes(fs::path(out.path()) / name), shipped) << name;
    }
}

TEST(shipped_data, toolkit_pictures_decode_with_netpbm_as_13_by_13)
{
    if (run("command -v pcxtoppm").first != 0)
        GTEST_SKIP() << "netpbm's pcxtoppm is not installed";
    for (const char* name : picture_files) {
        const auto [status, ppm] = run("pcxtoppm '" + (tool_dat / name).string() + "' 2>/dev/null");
        EXPECT_EQ(status, 0) << name;
        // rfind with position 0 tests only the start of the output. The header takes 3 + 6 + 4 =
        // 13 bytes, and 13 x 13 pixels of three bytes add 507, so the whole output is 520 bytes.
        EXPECT_EQ(ppm.rfind("P6\n13 13\n255\n", 0), 0u) << name;
        EXPECT_EQ(ppm.size(), 13u + 13 * 13 * 3) << name;
    }
}

TEST(shipped_data, tool_ini_sets_every_key_to_its_built_in_value)
{
    tool_reset_all();
    parse_alloc_strings = 1;
    parse_warn_level = 2;  // a key the table does not know would be reported
    // Anything the parser prints ends up in the capture, so an empty capture means that no line of
    // tool.ini was reported.
    testing::internal::CaptureStdout();
    const int result = parse_file((fs::path(TARNOV_SOURCE_DIR) / "data" / "tool.ini").c_str(), tool_ini_keys);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(result, 0);

    // The values are copied out first because the reset below writes to the same targets. Names
    // are kept as strings, not pointers, so they do not depend on what the reset does with the old
    // ones.
    std::vector<std::int32_t> integers;
    std::vector<std::string> names;
    // The table ends at its PARSE_TYPE_END entry. Every type other than the signed integer is read
    // as a char pointer here, so a key of a further type needs its own branch in both loops.
    for (const parse_key* key = tool_ini_keys; key->type != PARSE_TYPE_END; ++key) {
        if (key->type == PARSE_TYPE_INTEGER_SIGNED) {
            integers.push_back(*static_cast<std::int32_t*>(key->target));
        } else {
            const char* name = *static_cast<char**>(key->target);
            EXPECT_NE(name, nullptr) << key->name << " is not set";
            // An unset name still takes a place in the list, which keeps the second walk in step.
            names.push_back(name != nullptr ? name : "");
        }
    }
    // Builds the built-in values without any file. The second walk visits the keys in the same
    // order, so i and n pair each value with its own key.
    tool_ini_reset();
    ASSERT_EQ(tool_ini_fill_default_names(), 0);
    std::size_t i = 0, n = 0;
    for (const parse_key* key = tool_ini_keys; key->type != PARSE_TYPE_END; ++key) {
        if (key->type == PARSE_TYPE_INTEGER_SIGNED)
            EXPECT_EQ(integers[i++], *static_cast<std::int32_t*>(key->target)) << key->name;
        else
            EXPECT_EQ(names[n++], *static_cast<char**>(key->target)) << key->name;
    }
    EXPECT_EQ(i + n, static_cast<std::size_t>(TOOL_INI_KEY_COUNT));
    tool_reset_all();
}

// The options of the usage text: each line that starts with '-' gives the text up to its first
// blank, without the value placeholders ("-1#" gives "-1", "-vFILE" gives "-v").
std::set<std::string> usage_options()
{
    testing::internal::CaptureStdout();
    print_usage();
    const std::string usage = testing::internal::GetCapturedStdout();
    std::set<std::string> options;
    // A match begins at the newline, so the option itself starts at at + 1. A dash on the very
    // first line of the text would not be found.
    for (std::size_t at = usage.find("\n-"); at != std::string::npos; at = usage.find("\n-", at + 1)) {
        // With "\n-1# " found at 0, the blank is at 4 and the length is 4 - 0 - 1 = 3, which gives
        // "-1#". The cut to two characters below leaves "-1", while an option with two dashes
        // stays whole.
        std::string option = usage.substr(at + 1, usage.find_first_of(" \n", at + 1) - at - 1);
        if (option.rfind("--", 0) != 0)
            option = option.substr(0, 2);
        options.insert(option);
    }
    return options;
}

// The option as roff source writes it, every '-' as "\-".
std::string roff_option(const std::string& option)
{
    std::string text;
    for (const char c : option)
        text += c == '-' ? std::string("\\-") : std::string(1, c);
    return text;
}

TEST(shipped_data, help_text_and_manual_page_name_every_option_of_the_usage_text)
{
    const std::set<std::string> options = usage_options();
    // An empty or short set would let the loop below pass without checking much, so the size and
    // three known options are tested first.
    ASSERT_GT(options.size(), 20u);
    ASSERT_TRUE(options.count("--version") == 1 && options.count("-q") == 1 && options.count("-?") == 1);
    const std::string help = read_file(fs::path(TARNOV_SOURCE_DIR) / "data" / "help.dat" / "tarnov.txt");
    const std::string manual = read_file(TARNOV_MAN_PAGE);
    ASSERT_FALSE(help.empty() || manual.empty());
    for (const std::string& option : options) {
        // The leading blank asks for the option at the start of a word, so a dash inside a
        // hyphenated word does not count.
        EXPECT_NE(help.find(" " + option), std::string::npos) << option << " is not in help.dat";
        EXPECT_NE(manual.find(roff_option(option)), std::string::npos) << option << " is not in tarnov.1";
    }
}

TEST(shipped_data, manual_page_lists_every_exit_status)
{
    const std::string manual = read_file(TARNOV_MAN_PAGE);
    const std::size_t begin = manual.find("\n.SH EXIT STATUS\n");
    ASSERT_NE(begin, std::string::npos);
    // Starts the search one past begin so that it does not find this heading again. If no heading
    // follows, the section runs to the end of the page.
    const std::string section = manual.substr(begin, manual.find("\n.SH ", begin + 1) - begin);
    std::set<int> listed;
    // The pattern is four characters long, so atoi starts right at the number. A bold line without
    // a number would count as status 0.
    for (std::size_t at = section.find("\n.B "); at != std::string::npos; at = section.find("\n.B ", at + 1))
        listed.insert(std::atoi(section.c_str() + at + 4));
    std::set<int> statuses;
    for (const exit_status_entry& entry : exit_statuses)
        statuses.insert(entry.status);
    // Comparing sets fails both for a status the page leaves out and for one that the program does
    // not have.
    EXPECT_EQ(listed, statuses);
}

TEST(shipped_data, manual_page_renders_without_warnings)
{
    if (run("command -v groff").first != 0)
        GTEST_SKIP() << "groff is not installed";
    // The option -z drops the formatted page and 2>&1 brings the messages into the captured
    // output, so whatever is captured is a warning or an error.
    const auto [status, warnings] =
        run(std::string("groff -man -Tutf8 -ww -z '") + TARNOV_MAN_PAGE + "' 2>&1");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");
    // The -P options go to the terminal driver and turn off escape sequences and overstriking,
    // which would otherwise break up the text searched for below.
    const auto [shown, text] = run(std::string("groff -man -Tascii -P-cbou '") + TARNOV_MAN_PAGE + "' 2>/dev/null");
    EXPECT_EQ(shown, 0);
    EXPECT_NE(text.find("tarnov infile outfile [options]"), std::string::npos) << text;
}

}  // namespace
