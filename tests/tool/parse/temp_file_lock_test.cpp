// Parses of several processes in one directory: the temporary files are used by one at a time.
#include "tool/parse/temp_file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "parse_test_support.h"
#include "tool/core/error_codes.h"
#include "tool/parse/table_parse.h"

namespace {

// The values a key file of its own gives one process: a number through a define, a name
// through an include.
struct process_values {
    // Both fields start with values that no process expects (the numbers begin at 1000), so a
    // parse that stores nothing cannot pass.
    std::int32_t number = 0;
    char name[32] = "";
};

// The table stores pointers into v, so v must outlive the table and each parse that uses it. The
// capacity, sizeof v.name, is given for the string only; the PARSE_TYPE_END row closes the table.
std::vector<parse_key> value_table(process_values& v)
{
    return {{PARSE_TYPE_INTEGER_SIGNED, "NUMBER", &v.number, 0, 0},
            {PARSE_TYPE_STRING, "NAME", v.name, 0, sizeof v.name},
            {PARSE_TYPE_END, nullptr, nullptr, 0, 0}};
}

// The names are relative and differ per process, so the processes share the working directory but
// not their key files.
std::string key_file(int which) { return "keys_" + std::to_string(which) + ".ini"; }
std::string include_file(int which) { return "name_" + std::to_string(which) + ".ini"; }
std::string expected_name(int which) { return "process" + std::to_string(which); }
// Distinct for each process, for example 1021 for process 3, so text taken from another process's
// parse shows up as a wrong number.
int expected_number(int which) { return 1000 + 7 * which; }

// Writes the key file of one process and the file it includes.
void write_key_files(int which)
{
    write_file(key_file(which), "# settings of process " + std::to_string(which) + "\n" +
                                    "!define @VALUE@ " + std::to_string(expected_number(which)) + "\n" +
                                    "NUMBER @VALUE@\n" +
                                    "!include " + include_file(which) + "\n");
    write_file(include_file(which), "NAME \"" + expected_name(which) + "\"\n");
}

// Parses the key file of one process; true when both values came out right.
bool parse_own_file(int which)
{
    process_values values;
    const std::vector<parse_key> table = value_table(values);
    parse_init();
    // The stored values are compared only after parse_file returned 0.
    return parse_file(key_file(which).c_str(), table.data()) == 0 && values.number == expected_number(which) &&
           expected_name(which) == values.name;
}

// A set sorts the names, so the unspecified order of directory_iterator does not matter in the
// comparison.
std::set<std::string> entries()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

class temp_file_lock : public parse_test {};

TEST_F(temp_file_lock, parses_of_many_processes_in_one_directory_each_read_their_own_text)
{
    constexpr int processes = 8;
    constexpr int parses_each = 40;
    std::set<std::string> key_files;
    // All files exist before the first fork, and the final comparison needs the directory to hold
    // nothing else.
    for (int i = 0; i < processes; ++i) {
        write_key_files(i);
        key_files.insert(key_file(i));
        key_files.insert(include_file(i));
    }
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            int wrong = 0;
            for (int n = 0; n < parses_each; ++n)
                wrong += parse_own_file(i) ? 0 : 1;
            // _exit ends the child without running the test framework's remaining code in it; the
            // exit status is all the parent learns.
            _exit(wrong == 0 ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    // All children must have ended before the directory is listed, since a running parse may still
    // have its temporary files there.
    for (std::size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << i << " read wrong values";
    }
    // The lock adds no file, and the last parse deleted the temporary files as always.
    EXPECT_EQ(entries(), key_files);
}

// The parent keeps a parse open from parse_open to parse_close while a child tries to parse
// another key file in the same directory.
TEST_F(temp_file_lock, an_incremental_parse_keeps_its_temporary_files_until_it_is_closed)
{
    write_key_files(1);
    write_key_files(2);
    process_values values;
    const std::vector<parse_key> table = value_table(values);
    parse_stream* stream = nullptr;
    ASSERT_EQ(parse_open(key_file(1).c_str(), &stream, table.data()), 0);
    // Taken while the parse is open, to prove later that the child has not rewritten the file.
    const std::string own_text = read_file("parse.tmp");

    const pid_t pid = fork();
    if (pid == 0) {
        // A process of its own starts without the lock this one inherited.
        tool_reset_all();
        _exit(parse_own_file(2) ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    // Gives the child time to reach the lock. A slower child would pass the next check as well, so
    // a shorter sleep weakens the test without making it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has ended.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the other parse must wait";
    EXPECT_EQ(read_file("parse.tmp"), own_text);

    for (;;) {
        char name[16];
        std::int32_t id = 0;
        const int result = parse_next(stream, name, sizeof name, &id);
        if (result == PARSE_FILE_END)
            break;
        ASSERT_EQ(result, 0);
    }
    EXPECT_EQ(values.number, expected_number(1));
    EXPECT_STREQ(values.name, expected_name(1).c_str());
    // Must come before the blocking waitpid below: the child waits for the lock this call gives
    // up, so the two processes would otherwise wait for each other.
    EXPECT_EQ(parse_close(&stream), 0);

    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other parse read wrong values";
}

TEST_F(temp_file_lock, a_directory_that_cannot_be_locked_does_not_stop_the_parse)
{
    write_key_files(3);
    // With the switch set, acquiring reports false, yet the parse still delivers both values.
    temp_file_lock_fails = true;
    EXPECT_TRUE(parse_own_file(3));
    EXPECT_FALSE(temp_file_lock_acquire());
    // A release after a failed acquire must not upset the count: the two acquires below still
    // succeed.
    temp_file_lock_release();
    temp_file_lock_fails = false;
    EXPECT_TRUE(temp_file_lock_acquire());
    EXPECT_TRUE(temp_file_lock_acquire()) << "a nested acquire in one process only counts";
    temp_file_lock_release();
    temp_file_lock_release();
}

}  // namespace
