// DOS directory and drive services mapped onto POSIX: find-first/find-next over real
// directories, change directory, drives and the critical-error handler.
//
// A POSIX system has no drive letters. It is shown as one fixed disk, C: (drive number 2),
// standing for the root "/": C: is the only drive that exists, it is always the current drive,
// and "C:\" names "/". Every other letter is a drive that does not exist.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// DOS file attributes.
inline constexpr std::uint8_t dos_attr_read_only = 0x01;
inline constexpr std::uint8_t dos_attr_hidden = 0x02;
inline constexpr std::uint8_t dos_attr_system = 0x04;
inline constexpr std::uint8_t dos_attr_volume = 0x08;
inline constexpr std::uint8_t dos_attr_directory = 0x10;
inline constexpr std::uint8_t dos_attr_archive = 0x20;

// DOS error codes of the find functions.
inline constexpr int dos_error_path_not_found = 3;
inline constexpr int dos_error_no_more_files = 18;

// The drive that stands for "/".
inline constexpr int dos_posix_drive = 2;

// One directory entry as the enumeration delivers it. The name is the file system's own name
// of any length (no 8.3 field). Attributes: directory for directories; read-only when the
// owner's write permission bit is clear; hidden for names that begin with a dot (other than
// . and ..); system for entries that are neither files nor directories (devices, sockets,
// pipes, dangling links); archive for ordinary files. Time and date are the last change in
// local time, DOS-packed, clamped to 1980-01-01 ... 2107-12-31; the size of a directory is 0,
// a size beyond 32 bits is held as 0xFFFFFFFF.
struct dir_entry {
    std::uint8_t attributes = 0;
    std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
    std::uint32_t size = 0;
    std::string name;
};

struct dos_find_state;

// Working data of one enumeration (find-first to find-close).
struct dos_find_data {
    std::unique_ptr<dos_find_state> state;
    dir_entry entry;  // the entry found last
    dos_find_data();
    ~dos_find_data();
};

// Starts an enumeration. The pattern is a DOS pattern: an optional drive "C:", directories
// separated by "\" or "/", and a last part with the wildcards * and ? compared without regard
// to case ("*.*" and any pattern ending in ".*" also match names without a dot). A pattern that
// names a directory enumerates that directory's contents. Entries with the hidden, system or
// directory attribute are delivered only when attribute_mask holds that attribute.
// Returns 0 with the first entry in data.entry, dos_error_no_more_files when the directory
// holds no matching entry, or dos_error_path_not_found when it cannot be read.
int dos_find_first(const char* pattern, int attribute_mask, dos_find_data& data);
// Returns 0 with the next entry in data.entry, or dos_error_no_more_files.
int dos_find_next(dos_find_data& data);
// Ends the enumeration.
void dos_find_close(dos_find_data& data);

// Changes the current directory; "\" separates directories like "/". Returns 0, or -1.
int dos_change_dir(const char* path);

// Selects the current drive (0 = A:); a drive that does not exist leaves it unchanged.
// Returns the number of drive letters (up to the last drive).
int dos_select_drive(int drive);
// Returns the current drive (0 = A:).
int dos_get_current_drive();
// IOCTL "is the block device removable" (drive 1 = A:): 0 removable, 1 fixed, 15 invalid drive.
int dos_ioctl_removable(int drive);
// BIOS disk type of a floppy drive (0 = first): 0 means no drive.
int bios_disk_type(int drive);
// Installs the critical-error handler; it is called when a DOS call meets a critical error.
void dos_set_critical_error_handler(void (*handler)());

// The emulated machine's configuration and state.
struct dos_directory_platform_record {
    int current_drive = dos_posix_drive;
    void (*critical_error_handler)() = nullptr;
    // Test hook: the next dos_change_dir meets a critical error (a drive that is not ready);
    // the handler is called, the call carries on ("ignore") and fails.
    bool critical_error_on_next_change = false;
};

extern dos_directory_platform_record dos_directory_platform;

// Puts the emulated directory services back to their initial state (tests).
void dos_directory_reset();
