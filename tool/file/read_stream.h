// Opening a file with stdio at the least cost in system calls.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens name in mode around the caller's buffer of buffer_size bytes (which must outlive the
// stream), so that stdio asks the system nothing before the first read or write: its own buffer
// would cost a status call of the file. Null when the file does not open.
std::FILE* open_buffered(const char* name, const char* mode, char* buffer, std::size_t buffer_size);

// Opens name for binary reading around the caller's buffer (which must outlive the stream):
// stdio's own buffer would cost a status call of the file on the first read. size becomes the
// file's length in bytes for a regular file, else -1. Null when the file does not open.
std::FILE* open_for_reading(const char* name, char* buffer, std::size_t buffer_size, long long& size);

// The length of the file under an open stream in bytes when it is a regular file, else -1
// (a memory stream, a pipe, a device).
long long regular_file_size(std::FILE* file);
