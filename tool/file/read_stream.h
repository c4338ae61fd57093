// Opening a file for reading with stdio at the least cost in system calls.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens name for binary reading around the caller's buffer (which must outlive the stream):
// stdio's own buffer would cost a status call of the file on the first read. size becomes the
// file's length in bytes for a regular file, else -1. Null when the file does not open.
std::FILE* open_for_reading(const char* name, char* buffer, std::size_t buffer_size, long long& size);

// The length of the file under an open stream in bytes when it is a regular file, else -1
// (a memory stream, a pipe, a device).
long long regular_file_size(std::FILE* file);
