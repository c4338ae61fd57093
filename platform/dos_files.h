// DOS low-level file services (open, read, write, seek, close, delete) mapped onto POSIX.
#pragma once

#include <cstdint>

// Open flags of the low-level open call, with the values of the DOS C library.
inline constexpr int dos_o_rdonly = 0x0000;
inline constexpr int dos_o_wronly = 0x0001;
inline constexpr int dos_o_rdwr = 0x0002;
inline constexpr int dos_o_access_mask = 0x0003;
inline constexpr int dos_o_append = 0x0010;
inline constexpr int dos_o_creat = 0x0020;
inline constexpr int dos_o_trunc = 0x0040;
inline constexpr int dos_o_text = 0x0100;    // no meaning on POSIX: files are always binary
inline constexpr int dos_o_binary = 0x0200;
inline constexpr int dos_o_excl = 0x0400;

// Permission values of a file being created.
inline constexpr int dos_s_iwrite = 0x0080;  // writable; without it the file is created read-only
inline constexpr int dos_s_iread = 0x0100;   // readable; every DOS file is, so it changes nothing

// Seek origins.
inline constexpr int dos_seek_set = 0;
inline constexpr int dos_seek_cur = 1;
inline constexpr int dos_seek_end = 2;

// Opens a file; permission is used only with dos_o_creat. Returns a handle >= 0, or -1.
[[nodiscard]] int dos_open(const char* name, int flags, int permission);
// Reads up to n bytes; returns the bytes read (0 at the end of the file), or -1.
int dos_read(int handle, void* buffer, std::uint32_t n);
// Writes n bytes; returns the bytes written, or -1.
int dos_write(int handle, const void* buffer, std::uint32_t n);
// Moves the file offset; returns the new offset from the start of the file, or -1 (a negative
// target offset is refused).
std::int64_t dos_seek(int handle, std::int64_t offset, int origin);
// Closes a handle; returns 0, or -1.
int dos_close(int handle);
// Deletes a file; returns 0, or -1.
int dos_delete(const char* name);
