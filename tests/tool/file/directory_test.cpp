// Current directory, drives and directory lists over real directories.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/error_codes.h"
#include "tool/file/directory.h"
#include "tool/file/file_exists.h"

namespace fs = std::filesystem;

namespace {

// The tests move the current directory of the whole process, so the fixture remembers where it was
// and returns there.
class directory_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = fs::current_path();
        tool_reset_all();
    }
    void TearDown() override
    {
        // Leaves the temporary directory before the member dir is destroyed, which happens only
        // after TearDown.
        fs::current_path(saved);
        tool_reset_all();
    }

    std::string current() const { return fs::current_path().string(); }

    fs::path saved;
    temp_dir dir;
};

// get_current_dir hands over text that the caller must free. This copies and frees it, and turns
// null into a text that no path equals, so a failure shows up in a comparison.
std::string take_current_dir()
{
    char* text = get_current_dir();
    if (text == nullptr)
        return "<none>";
    std::string result = text;
    std::free(text);
    return result;
}

std::vector<std::string> names_of(const dir_list& list)
{
    std::vector<std::string> names;
    for (const dir_entry& e : list.entries)
        names.push_back(e.name);
    return names;
}

TEST_F(directory_test, current_dir_of_any_length)
{
    std::string deep = dir.path();
    // Each level adds a slash, 90 letters and a digit, 92 characters in all. Four levels give 368,
    // which passes the 360 checked below whatever the length of the temporary path.
    const std::string part(90, 'd');
    for (int i = 0; i < 4; ++i) {
        deep += "/" + part + std::to_string(i);
        ASSERT_TRUE(fs::create_directory(deep));
    }
    ASSERT_GT(deep.size(), 360u);
    fs::current_path(deep);
    // A marker value: success must leave file_error as it was.
    file_error = 77;
    EXPECT_EQ(take_current_dir(), fs::current_path().string());
    EXPECT_EQ(file_error, 77);
}

TEST_F(directory_test, current_dir_failures)
{
    directory_state.allocation_fails = true;
    EXPECT_EQ(get_current_dir(), nullptr);
    EXPECT_EQ(file_error, GENERIC_MEMORY_NOT_AVAILABLE);
    // Switched off again so that the second failure can only come from the directory.
    directory_state.allocation_fails = false;

    const std::string gone = dir.file("gone");
    ASSERT_TRUE(fs::create_directory(gone));
    // The process stays inside a directory that is then removed, so its path can no longer be
    // determined.
    fs::current_path(gone);
    ASSERT_TRUE(fs::remove(gone));
    EXPECT_EQ(get_current_dir(), nullptr);
    EXPECT_EQ(file_error, FILE_DIRECTORY_ERROR);
}

struct change_case {
    const char* path;  // relative to the temporary directory
    // 0 means the directory was changed, 1 that it was refused and the old one kept.
    int result;
    const char* now_in;  // relative to the temporary directory, or an absolute path
};

// directory_test already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class change_dir_test : public directory_test, public ::testing::WithParamInterface<change_case> {};

TEST_P(change_dir_test, result_and_directory_afterwards)
{
    fs::create_directories(dir.file("sub/deeper"));
    fs::current_path(dir.path());
    const change_case& c = GetParam();
    EXPECT_EQ(change_dir(c.path), c.result);
    // Relative expectations are taken below the temporary directory. Both sides are made canonical
    // because "." and symbolic links would make equal directories differ as text.
    const std::string expected = c.now_in[0] == '/' ? std::string(c.now_in) : dir.file(c.now_in);
    EXPECT_EQ(fs::weakly_canonical(current()), fs::weakly_canonical(expected));
    EXPECT_EQ(dos_get_current_drive(), dos_posix_drive);
}

// A bare "C:" names no directory and is refused like an empty path. "C:\" is the root, "C:sub" is
// relative to the current directory, and paths on other drives are refused.
INSTANTIATE_TEST_SUITE_P(
    paths, change_dir_test,
    ::testing::Values(change_case{nullptr, 1, "."}, change_case{"", 1, "."}, change_case{"C:", 1, "."},
                      change_case{"c:", 1, "."}, change_case{"C:\\", 0, "/"}, change_case{"C:/", 0, "/"},
                      change_case{"A:\\", 1, "."}, change_case{"Z:sub", 1, "."}, change_case{"sub", 0, "sub"},
                      change_case{"sub\\deeper", 0, "sub/deeper"}, change_case{"C:sub", 0, "sub"},
                      change_case{"missing", 1, "."}));

TEST_F(directory_test, drives_of_a_system_without_drive_letters)
{
    std::uint8_t table[26];
    // Filled with 7 so that an entry the call leaves unwritten is noticed.
    std::fill(std::begin(table), std::end(table), 7);
    get_drive_table(table);
    for (int d = 0; d < 26; ++d)
        EXPECT_EQ(table[d], d == dos_posix_drive ? 1 : 0) << static_cast<char>('A' + d);

    fs::current_path(dir.path());
    // Here 1 means not ready and 0 ready. Drives 0 and 25 are A and Z, and asking for them must
    // not move the current directory.
    EXPECT_EQ(drive_ready(0), 1);
    EXPECT_EQ(drive_ready(25), 1);
    EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
    select_drive(0);
    EXPECT_EQ(dos_get_current_drive(), dos_posix_drive);

    // A successful check has a side effect: it leaves the process in the root directory.
    EXPECT_EQ(drive_ready(dos_posix_drive), 0);
    EXPECT_EQ(current(), "/");
}

TEST_F(directory_test, critical_error_makes_a_drive_not_ready_once)
{
    fs::current_path(dir.path());
    EXPECT_EQ(drive_ready(dos_posix_drive), 0);
    // Makes just the next change of directory fail. The error state is clear again after the call,
    // so the third check succeeds.
    dos_directory_platform.critical_error_on_next_change = true;
    EXPECT_EQ(drive_ready(dos_posix_drive), 1);
    EXPECT_EQ(directory_state.critical_error, 0);
    EXPECT_EQ(drive_ready(dos_posix_drive), 0);
}

class list_directory_test : public directory_test {
protected:
    void SetUp() override
    {
        // The base part comes first: it saves the current directory and resets the state.
        directory_test::SetUp();
        sub = dir.file("list");
        fs::create_directories(sub + "/SUB");
        for (const char* name : {"B.TXT", "A.TXT", "README", "C.BAT"})
            write_bytes(sub + "/" + name, {1, 2, 3});
    }
    std::string sub;
};

TEST_F(list_directory_test, directories_first_then_files_by_extension)
{
    // README has no extension and leads the files, BAT comes before TXT, and the two TXT files are
    // ordered by name.
    const std::vector<std::string> expected{".", "..", "SUB", "README", "C.BAT", "A.TXT", "B.TXT"};
    // Four spellings of the same request: the bare directory, *.* after a slash or a backslash,
    // and a trailing slash.
    for (const std::string& pattern : {sub, sub + "/*.*", sub + "\\*.*", sub + "/"}) {
        auto list = list_directory(pattern.c_str());
        ASSERT_NE(list, nullptr) << pattern;
        EXPECT_EQ(list->count, 7) << pattern;
        EXPECT_EQ(names_of(*list), expected) << pattern;
    }
}

TEST_F(list_directory_test, patterns_select_entries_without_regard_to_case)
{
    // Patterns without a directory part are looked up in the current directory.
    fs::current_path(sub);
    auto text = list_directory("*.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(names_of(*text), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    auto single = list_directory("?.*");
    ASSERT_NE(single, nullptr);
    // ? is any one character, the dot of ".." too.
    EXPECT_EQ(names_of(*single), (std::vector<std::string>{"..", "C.BAT", "A.TXT", "B.TXT"}));
    // README has no dot, yet ".*" at the end of the pattern still matches it.
    auto without_extension = list_directory("READ*.*");
    ASSERT_NE(without_extension, nullptr);
    EXPECT_EQ(names_of(*without_extension), (std::vector<std::string>{"README"}));

    // Finding nothing is a success: the list exists but is empty, and the old error value is
    // cleared. Null is kept for patterns that cannot be enumerated at all.
    file_error = 9;
    auto none = list_directory("*.PCX");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count, 0);
    EXPECT_TRUE(none->entries.empty());
    EXPECT_EQ(file_error, 0);
}

TEST_F(list_directory_test, pattern_that_cannot_be_enumerated_gives_none)
{
    EXPECT_EQ(list_directory((sub + "/nowhere/*.*").c_str()), nullptr);
    EXPECT_EQ(file_error, FILE_DIRECTORY_ERROR);
    EXPECT_EQ(list_directory("A:\\*.*"), nullptr);
    EXPECT_EQ(list_directory(nullptr), nullptr);
}

TEST_F(list_directory_test, entries_carry_long_names_attributes_size_and_packed_time)
{
    // The name has 210 characters, far more than the 8.3 form holds, and 70000 bytes exceed what a
    // 16-bit size could count.
    const std::string long_name = std::string(200, 'L') + ".extension";
    write_bytes(sub + "/" + long_name, counting_bytes(70000));
    write_bytes(sub + "/.hidden", {});
    write_bytes(sub + "/LOCKED.DAT", {9});
    ASSERT_EQ(chmod((sub + "/LOCKED.DAT").c_str(), 0444), 0);

    std::tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so 8 is September. That is why the packed date
    // below holds 9.
    when.tm_year = 2001 - 1900;
    when.tm_mon = 8;
    when.tm_mday = 11;
    when.tm_hour = 13;
    when.tm_min = 46;
    when.tm_sec = 41;
    // Leaves it to mktime to work out whether daylight saving time applies, so the local hour
    // stays 13.
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    const utimbuf times{stamp, stamp};
    ASSERT_EQ(utime((sub + "/README").c_str(), &times), 0);

    auto list = list_directory(sub.c_str());
    ASSERT_NE(list, nullptr);
    // Returns a pointer into the list, valid only as long as the list lives, or null if the name
    // is absent.
    auto find = [&](const std::string& name) -> const dir_entry* {
        for (const dir_entry& e : list->entries)
            if (e.name == name)
                return &e;
        return nullptr;
    };
    const dir_entry* big = find(long_name);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->size, 70000u);
    EXPECT_EQ(big->attributes, dos_attr_archive);
    ASSERT_NE(find("SUB"), nullptr);
    EXPECT_EQ(find("SUB")->attributes & (dos_attr_directory | dos_attr_archive), dos_attr_directory);
    EXPECT_EQ(find("SUB")->size, 0u);
    ASSERT_NE(find(".hidden"), nullptr);
    EXPECT_EQ(find(".hidden")->attributes, dos_attr_archive | dos_attr_hidden);
    // A leading dot marks a file as hidden, but the parent entry is exempt.
    EXPECT_EQ(find("..")->attributes & dos_attr_hidden, 0);
    ASSERT_NE(find("LOCKED.DAT"), nullptr);
    EXPECT_EQ(find("LOCKED.DAT")->attributes, dos_attr_archive | dos_attr_read_only);

    const dir_entry* readme = find("README");
    ASSERT_NE(readme, nullptr);
    // DOS packs the year since 1980 above bit 8, the month in bits 5 to 8 and the day in bits 0 to
    // 4: 21 * 512 + 9 * 32 + 11 = 11051.
    EXPECT_EQ(readme->date, ((2001 - 1980) << 9) | (9 << 5) | 11);
    // Seconds are stored halved in five bits, so 41 becomes 20 and the odd second is lost: 13 *
    // 2048 + 46 * 32 + 20 = 28116.
    EXPECT_EQ(readme->time, (13 << 11) | (46 << 5) | 20);
}

TEST(compare_dir_entries_test, order_of_pairs)
{
    // The numeric fields are equal in all entries, so only the kind and the name can decide the
    // order.
    auto file = [](const char* name) { return dir_entry{dos_attr_archive, 0, 0, 0, name}; };
    auto folder = [](const char* name) { return dir_entry{dos_attr_directory, 0, 0, 0, name}; };
    struct pair_case {
        dir_entry a, b;
        int sign;
    };
    // For the unsigned case, 0xE4 is 228 and comes after 'z' at 122; as a signed char it would be
    // -28 and come before it.
    const pair_case cases[] = {
        {folder("ZZZ"), file("A"), -1},          // directories before files
        {file("A"), folder("ZZZ"), 1},
        {folder(".."), folder("A.DIR"), -1},     // directories by name only
        {folder("B.A"), folder("A.Z"), 1},
        {file("ZZZ"), file("A.A"), -1},          // no extension first
        {file("Z.BAT"), file("A.TXT"), -1},      // extension decides before the name
        {file("A.TXT"), file("B.TXT"), -1},
        {file("X.TAR.GZ"), file("X.TXT"), -1},   // extension from the first dot
        {file("a.\xE4"), file("a.z"), 1},        // bytes compare unsigned
        {file("SAME.X"), file("SAME.X"), 0},
    };
    for (const pair_case& c : cases) {
        const int result = compare_dir_entries(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign is laid down: 7 becomes 1 and -3
        // becomes -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.name << " vs " << c.b.name;
    }
}

}  // namespace
