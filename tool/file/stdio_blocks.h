// Reading lines and blocks from, and writing blocks to, a stdio stream without taking its lock.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads bytes up to and including the next line feed, at most max of them, into out (no NUL is
// added). Returns the number read; 0 only at the end of the file or on a read error (ferror
// tells them apart). Bytes after a NUL are read like any other.
std::size_t read_line_piece(std::FILE* file, char* out, std::size_t max);

// Reads up to length bytes into out, as fread does. Returns the number read: fewer only at the
// end of the file or on a read error (feof and ferror tell them apart).
std::size_t read_block(std::FILE* file, void* out, std::size_t length);

// Writes length bytes of data. Returns true when all were taken by the stream.
bool write_block(std::FILE* file, const char* data, std::size_t length);
