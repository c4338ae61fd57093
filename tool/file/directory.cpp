// The current directory and drive, drive tests and sorted directory lists.
#include "tool/file/directory.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/dos_current_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/file/file_exists.h"

// Wraps the platform's DOS-style directory calls and reports failures through return values and,
// for the current directory and lists, file_error. The drive test builds on the other functions:
// it changes to the drive's root, reads the current directory back and then looks at a flag that
// the critical-error handler sets in the shared state. Lists are collected in full first and then
// sorted, directories ahead of files.
directory_state_record directory_state;

void directory_reset()
{
    directory_state.handler_installed = false;
    directory_state.critical_error = 0;
    directory_state.allocation_fails = false;
    // Removing the handler goes with clearing handler_installed, so the next drive_ready installs
    // it again.
    dos_set_critical_error_handler(nullptr);
}

namespace {

// Records the error and lets the platform answer "ignore", so no prompt stops the program.
void critical_error_handler()
{
    directory_state.critical_error = 1;
}

// The part of a name from its first dot on, or the empty text.
const char* extension_of(const std::string& name)
{
    // The first dot counts, so "a.tar.gz" gives ".tar.gz". The result points into name and is
    // valid only while that string lives unchanged.
    const auto dot = name.find('.');
    return dot == std::string::npos ? "" : name.c_str() + dot;
}

}  // namespace

char* get_current_dir()
{
    std::string dir;
    if (!dos_get_current_dir(dir)) {
        file_error = FILE_DIRECTORY_ERROR;
        return nullptr;
    }
    char* text = directory_state.allocation_fails ? nullptr : static_cast<char*>(std::malloc(dir.size() + 1));
    if (text == nullptr) {
        file_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return nullptr;
    }
    // The extra byte copies the terminator.
    std::memcpy(text, dir.c_str(), dir.size() + 1);
    return text;
}

int change_dir(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 1;
    // For "c:\x" drive becomes 2 and path moves on to "\x". The drive is selected before the
    // directory is tried, so it stays selected when the change fails; a bare "C:" selects the
    // drive and still returns 1.
    if (path[1] == ':') {
        const int drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
        select_drive(drive);
        path += 2;
        // select_drive returns nothing, so reading the current drive back is the only way to see
        // whether the selection worked.
        if (dos_get_current_drive() != drive)
            return 1;
    }
    if (path[0] == '\0')
        return 1;
    return dos_change_dir(path) == 0 ? 0 : 1;
}

void select_drive(int drive)
{
    dos_select_drive(drive);
}

int drive_ready(int drive)
{
    if (!directory_state.handler_installed) {
        dos_set_critical_error_handler(critical_error_handler);
        directory_state.handler_installed = true;
    }
    // A flag left from an earlier call must not make a ready drive look unusable.
    directory_state.critical_error = 0;
    const char root[4] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    // The range test comes first, so change_dir never sees a root built from a number outside A:
    // to Z:.
    if (drive < 0 || drive > 25 || change_dir(root) != 0) {
        directory_state.critical_error = 0;
        return 1;
    }
    char* current = get_current_dir();
    if (current == nullptr)
        return 1;
    // The POSIX path carries no drive letter: the platform names the current drive.
    select_drive(dos_get_current_drive());
    std::free(current);
    // The flag is copied before it is cleared, so an error raised during any of the steps above
    // still decides the result.
    const bool failed = directory_state.critical_error != 0;
    directory_state.critical_error = 0;
    return failed ? 1 : 0;
}

void get_drive_table(std::uint8_t table[26])
{
    // The platform call counts drives from 1 while the table starts at 0. The loop's answers for
    // A: and B: are then replaced by the BIOS disk type, where 0 means no drive.
    for (int drive = 1; drive <= 26; ++drive)
        table[drive - 1] = dos_ioctl_removable(drive) == 15 ? 0 : 1;
    table[0] = bios_disk_type(0) != 0 ? 1 : 0;
    table[1] = bios_disk_type(1) != 0 ? 1 : 0;
}

std::unique_ptr<dir_list> list_directory(const char* pattern)
{
    dos_find_data find;
    const int first = dos_find_first(pattern, dos_attr_hidden | dos_attr_system | dos_attr_directory, find);
    // Finding no match is not an error: the loop below is skipped and the caller gets an empty
    // list, not null.
    if (first != 0 && first != dos_error_no_more_files) {
        file_error = FILE_DIRECTORY_ERROR;
        return nullptr;
    }
    std::vector<dir_entry> collected;
    try {
        for (int found = first; found == 0; found = dos_find_next(find))
            collected.push_back(std::move(find.entry));
    } catch (const std::bad_alloc&) {
        t_printf(0, "datei_liste_help out of memory");
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    }
    dos_find_close(find);

    std::unique_ptr<dir_list> list;
    try {
        list = std::make_unique<dir_list>();
        list->entries = std::move(collected);
        list->count = static_cast<std::int32_t>(list->entries.size());
    } catch (const std::bad_alloc&) {
        t_printf(0, "dir array out of memory");
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    }
    // std::sort needs a strict order, so equal entries must give false, which the test for below 0
    // ensures.
    std::sort(list->entries.begin(), list->entries.end(),
              [](const dir_entry& a, const dir_entry& b) { return compare_dir_entries(a, b) < 0; });
    file_error = 0;
    return list;
}

// Names compare byte by byte, so "B" sorts before "a". Among files "README" comes first, then
// "b.c", then "a.h", because the extension outranks the name; a dot in a directory name has no
// special meaning.
int compare_dir_entries(const dir_entry& a, const dir_entry& b)
{
    const bool a_dir = (a.attributes & dos_attr_directory) != 0;
    const bool b_dir = (b.attributes & dos_attr_directory) != 0;
    if (a_dir != b_dir)
        return a_dir ? -1 : 1;
    if (a_dir)
        return std::strcmp(a.name.c_str(), b.name.c_str());
    const int by_extension = std::strcmp(extension_of(a.name), extension_of(b.name));
    if (by_extension != 0)
        return by_extension;
    return std::strcmp(a.name.c_str(), b.name.c_str());
}
