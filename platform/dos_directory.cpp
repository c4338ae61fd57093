// DOS find-first/find-next, change directory, drives and the critical-error handler over POSIX.
#include "platform/dos_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

// Answers DOS directory and drive calls from POSIX ones. A search splits its pattern into a
// directory and a name part, opens a stream that stays in the caller's data, and takes its first
// entry through the same step that delivers the later ones. That step matches each name, converts
// its stat data into DOS attributes, size and time, and filters by the mask. The drive number,
// handler and failure flag are global, whereas searches hold their own state and can run side by
// side.
dos_directory_platform_record dos_directory_platform;

// Also drops an installed critical-error handler, so it must be installed again afterwards;
// searches in progress are untouched.
void dos_directory_reset()
{
    dos_directory_platform = dos_directory_platform_record{};
}

// Owns the directory stream: resetting or destroying the holder closes it, so no path needs its
// own closedir.
struct dos_find_state {
    DIR* dir = nullptr;
    std::string directory;  // POSIX path of the directory being read, without a final "/"
    std::string pattern;    // the name part of the pattern
    int attribute_mask = 0;
    ~dos_find_state()
    {
        if (dir != nullptr)
            closedir(dir);
    }
};

// Defined here because destroying the unique_ptr needs the complete dos_find_state, which the
// header only declares.
dos_find_data::dos_find_data() = default;
dos_find_data::~dos_find_data() = default;

namespace {

// The path must not be null; both callers test for that first.
std::string posix_path(const char* path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

bool is_directory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool has_wildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

// Wildcard match without regard to case: * any run of characters, ? any one character.
bool wildcard_match(const char* pattern, const char* name)
{
    // Only the latest star is remembered. With "a*bc" and "abbc", the star first takes nothing,
    // "b" matches, then "c" fails against the second "b"; the star takes one more character and
    // "bc" matches the rest.
    const char* star = nullptr;
    const char* star_name = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            star_name = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) ==
                       std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++star_name;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "ab*" takes "ab".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// "*.*" fails on "Makefile" for want of a dot, then passes as "*".
bool pattern_matches(const std::string& pattern, const std::string& name)
{
    if (wildcard_match(pattern.c_str(), name.c_str()))
        return true;
    // As on DOS, "NAME.*" also takes a name without an extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return wildcard_match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

void pack_time(std::time_t when, dir_entry& entry)
{
    std::tm local {};
    // A failed conversion leaves year 1900, which the clamp below turns into 1980-01-01.
    if (localtime_r(&when, &local) == nullptr)
        local = std::tm{};
    int year = local.tm_year + 1900;
    if (year < 1980) {
        entry.date = (1 << 5) | 1;  // 1980-01-01 00:00:00
        entry.time = 0;
        return;
    }
    // The year field has seven bits, so 1980 + 127 is the last year it can hold.
    if (year > 2107) {
        entry.date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        entry.time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
    // For example, 2024-03-05 packs to 44 << 9 | 3 << 5 | 5 = 22629.
    entry.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    entry.time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
}

void describe(const std::string& path, const std::string& name, dir_entry& entry)
{
    entry = dir_entry{};
    entry.name = name;
    struct stat info {};
    // stat follows links, so a link is described by its target; lstat catches dangling links,
    // which end up as system entries.
    const bool found = stat(path.c_str(), &info) == 0 || lstat(path.c_str(), &info) == 0;
    if (!found) {
        entry.attributes = dos_attr_system;
        return;
    }
    if (S_ISDIR(info.st_mode))
        entry.attributes |= dos_attr_directory;
    else if (S_ISREG(info.st_mode))
        entry.attributes |= dos_attr_archive;
    else
        entry.attributes |= dos_attr_system;
    if ((info.st_mode & S_IWUSR) == 0)
        entry.attributes |= dos_attr_read_only;
    if (name.size() > 0 && name[0] == '.' && name != "." && name != "..")
        entry.attributes |= dos_attr_hidden;
    if (S_ISREG(info.st_mode))
        entry.size = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(info.st_size);
    pack_time(info.st_mtime, entry);
}

}  // namespace

int dos_find_first(const char* pattern, int attribute_mask, dos_find_data& data)
{
    // Closes any earlier search first, so after a failure dos_find_next reports no more files
    // instead of continuing the old one.
    data.state.reset();
    if (pattern == nullptr)
        return dos_error_path_not_found;
    std::string path = posix_path(pattern);
    if (path.size() >= 2 && path[1] == ':') {
        if (std::toupper(static_cast<unsigned char>(path[0])) - 'A' != dos_posix_drive)
            return dos_error_path_not_found;
        // "C:\x" becomes "/x", while "C:x" becomes "x", relative to the current directory.
        path = path.substr(2);
    }
    auto state = std::make_unique<dos_find_state>();
    state->attribute_mask = attribute_mask;
    std::string directory;
    std::string name_pattern;
    // A wildcard rules this out even when a directory bears that literal name.
    if (!path.empty() && !has_wildcard(path) && is_directory(path)) {
        directory = path;
    } else {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) {
            directory.assign(1, '.');
            name_pattern = path;
        } else {
            // A slash at position 0 is the root itself: "/a*" gives "/" and "a*", not an empty
            // directory.
            directory = slash == 0 ? std::string(1, '/') : path.substr(0, slash);
            name_pattern = path.substr(slash + 1);
        }
    }
    state->directory = std::move(directory);
    state->pattern = name_pattern.empty() ? std::string("*.*") : std::move(name_pattern);
    // Stops at one character so that the root keeps its slash.
    while (state->directory.size() > 1 && state->directory.back() == '/')
        state->directory.pop_back();
    state->dir = opendir(state->directory.c_str());
    if (state->dir == nullptr)
        return dos_error_path_not_found;
    data.state = std::move(state);
    return dos_find_next(data);
}

int dos_find_next(dos_find_data& data)
{
    dos_find_state* s = data.state.get();
    if (s == nullptr || s->dir == nullptr)
        return dos_error_no_more_files;
    // Read-only and archive are left out, so they never exclude an entry. With mask 0x10, a hidden
    // directory (0x12) leaves 0x02 and is skipped.
    const std::uint8_t selective = dos_attr_hidden | dos_attr_system | dos_attr_directory;
    while (const dirent* found = readdir(s->dir)) {
        const std::string name = found->d_name;
        if (!pattern_matches(s->pattern, name))
            continue;
        const std::string path = s->directory == "/" ? "/" + name : s->directory + "/" + name;
        // Filled before the mask test, so data.entry is meaningful only after a return of 0.
        describe(path, name, data.entry);
        // Hidden, system and directory entries come only when the mask asks for them.
        if ((data.entry.attributes & selective & ~s->attribute_mask) != 0)
            continue;
        return 0;
    }
    return dos_error_no_more_files;
}

void dos_find_close(dos_find_data& data)
{
    data.state.reset();
}

int dos_change_dir(const char* path)
{
    if (dos_directory_platform.critical_error_on_next_change) {
        // Cleared before the handler runs, so a directory change made inside the handler takes the
        // normal path.
        dos_directory_platform.critical_error_on_next_change = false;
        if (dos_directory_platform.critical_error_handler != nullptr)
            dos_directory_platform.critical_error_handler();
        return -1;
    }
    if (path == nullptr)
        return -1;
    return chdir(posix_path(path).c_str()) == 0 ? 0 : -1;
}

int dos_select_drive(int drive)
{
    if (drive == dos_posix_drive)
        dos_directory_platform.current_drive = drive;
    // Drive numbers start at 0, so last drive 2 gives a count of 3, whichever drive was asked for.
    return dos_posix_drive + 1;
}

int dos_get_current_drive()
{
    return dos_directory_platform.current_drive;
}

int dos_ioctl_removable(int drive)
{
    // Drives count from 1 here, unlike in dos_select_drive, hence the + 1: 3 is the fixed disk.
    return drive == dos_posix_drive + 1 ? 1 : 15;
}

int bios_disk_type(int)
{
    return 0;  // no floppy drives
}

void dos_set_critical_error_handler(void (*handler)())
{
    dos_directory_platform.critical_error_handler = handler;
}
