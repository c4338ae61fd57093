// Helpers shared by the memory-picture operations: allocation, swap files and clipped screen
// rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "tool/core/file_handle.h"
#include "tool/picture/mem_pic/mem_pic.h"

namespace mem_pic_rows {

// Allocates through the test hook or std::malloc; free with std::free.
void* allocate(std::size_t size);
// A new record with the given size and kind and no data, or null (mem_pic_error 300).
mem_pic* new_record(int width, int height, int kind);
// Frees a record and what its data points to, without touching a swap file.
void free_record(mem_pic* picture);

// Creates the first free swap file tmpNNNNN.swp in start_dir (the current directory while
// start_dir is empty), exclusively, opened for update. Returns its path (std::malloc) and the
// open file, or null with mem_pic_error 300 (no memory) or 100 (no name left or not created).
char* create_swap_file(file_handle& file);
// Gives up a swap picture whose file could not be written whole: deletes the file, frees the
// path and the record, sets mem_pic_error to 100 and returns null.
mem_pic* discard_swap_picture(mem_pic* picture, char* path);
// Opens a picture's swap file with an fopen mode; null when the picture is no swap picture or
// the file cannot be opened.
file_handle open_swap(const mem_pic& picture, const char* mode);

// Columns and rows of the screen that the row entries may touch; 0 while no mode is set.
int screen_columns();
int screen_rows();

// Reads count pixels of screen row y from column x into destination; pixels outside the
// screen are 0. protect selects get_line (cursor-protected) over get_line_raw.
void read_screen_row(long long x, long long y, int count, std::uint8_t* destination, bool protect);
// Writes count pixels onto screen row y from column x with put_line_raw (honouring
// print_mode); pixels outside the screen are dropped.
void put_screen_row(long long x, long long y, const std::uint8_t* source, int count);

// Cuts a span (start, count) to [0, limit): moves start and the matching offset into the data
// forward past a negative start and shortens count. Returns false when nothing is left.
bool clip_span(long long& start, long long& count, long long& offset, long long limit);

}  // namespace mem_pic_rows
