// The current directory and drive, drive tests and sorted directory lists.
// On POSIX there is one drive, C:, standing for "/" (platform/dos_directory.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos_directory.h"

// A directory list: count entries, sorted by compare_dir_entries. The caller owns it.
struct dir_list {
    std::int32_t count = 0;
    std::vector<dir_entry> entries;
};

// State of the directory module.
struct directory_state_record {
    bool handler_installed = false;      // the critical-error handler is installed once
    volatile std::uint8_t critical_error = 0;  // set by the handler
    bool allocation_fails = false;       // test hook: get_current_dir finds no memory
};

extern directory_state_record directory_state;

// Puts the directory module back to its initial state (tests).
void directory_reset();

// Returns the current directory as a new text of any length (free it with std::free), or null
// with file_error GENERIC_MEMORY_NOT_AVAILABLE or FILE_DIRECTORY_ERROR. On success file_error
// is not changed. The text is the POSIX path ("/home/user"): a drive letter would not name it.
[[nodiscard]] char* get_current_dir();

// Changes the current directory; a leading "X:" first selects drive X (and stays selected).
// Returns 0 when a directory part was given and the change succeeded, else 1; a drive that
// does not exist cannot be changed to and gives 1.
int change_dir(const char* path);

// Makes drive (0 = A:) the current drive; only C: exists.
void select_drive(int drive);

// Returns 0 when the drive (0 = A:) can be used, 1 if not; afterwards that drive's root is the
// current directory when the drive is ready.
int drive_ready(int drive);

// Fills table[0 ... 25] (A: ... Z:) with 1 for a drive that exists, 0 for one that does not.
void get_drive_table(std::uint8_t table[26]);

// Returns the entries matching a DOS pattern or those of a named directory, sorted, or null
// with file_error FILE_DIRECTORY_ERROR when the pattern cannot be enumerated. Ends the program
// through tool_exit(300) when memory runs out.
[[nodiscard]] std::unique_ptr<dir_list> list_directory(const char* pattern);

// Sort order of directory lists: directories first by name, then files by extension (from the
// first dot on; none sorts first) and by name. Returns negative, 0 or positive.
int compare_dir_entries(const dir_entry& a, const dir_entry& b);
