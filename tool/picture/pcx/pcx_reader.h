// The PCX reader: header, picture kinds, palettes, row decoders and loading onto the screen.
// One file is open at a time; the reader's fields live in tool_state (pcx_file, pcx_buffer,
// pcx_pos, pcx_status, row_length, row_data, pcx_kind, pcx_color_base, pcx_set_palette, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tool/core/pcx_kind.h"

// The 128-byte file header. Every field lies at its natural alignment, so the record has no
// padding; it is filled from the file bytes field by field (little-endian), never by copying
// the bytes over the record.
struct pcx_header_record {
    std::uint8_t manufacturer = 0;
    std::uint8_t version = 0;
    std::uint8_t encoding = 0;
    std::uint8_t bits_per_pixel = 0;
    std::uint16_t x_min = 0;
    std::uint16_t y_min = 0;
    std::uint16_t x_max = 0;
    std::uint16_t y_max = 0;
    std::uint16_t h_dpi = 0;
    std::uint16_t v_dpi = 0;
    std::uint8_t colormap[48] = {};  // 16 triples R, G, B: the palette of 16-colour pictures
    std::uint8_t reserved = 0;
    std::uint8_t planes = 0;
    std::uint16_t line_bytes = 0;  // bytes of one plane of one row in the decoded stream
    std::uint16_t palette_info = 0;
    std::uint8_t filler[58] = {};
};
static_assert(sizeof(pcx_header_record) == 128);
static_assert(offsetof(pcx_header_record, colormap) == 16);
static_assert(offsetof(pcx_header_record, planes) == 65);
static_assert(offsetof(pcx_header_record, line_bytes) == 66);
static_assert(offsetof(pcx_header_record, filler) == 70);

inline constexpr int pcx_header_size = 128;
inline constexpr int pcx_block_size = 5000;         // bytes read from the file at a time
inline constexpr int pcx_block_buffer_size = 5001;  // the block buffer as allocated
inline constexpr int pcx_max_width = 2045;
inline constexpr int row_buffer_size = 2048;

// The header of the last file opened by pcx_open; it survives pcx_close.
extern pcx_header_record pcx_header;
// The picture palette: 256 triples of 6-bit components.
extern std::uint8_t pcx_palette[768];
// The picture palette as the file gives it, before scaling: a 256-colour file's last 768
// bytes, or a 16-colour file's header palette at the colour base.
extern std::uint8_t pcx_file_palette[768];
// The header palette of 16-colour pictures, scaled to 6 bits.
extern std::uint8_t pcx_colormap16[48];
// One decoded row, one byte per pixel; shared with the memory pictures and the PCX writer.
extern std::uint8_t row_buffer[row_buffer_size];

// Test hook: while set, allocating the block buffer fails as if the heap were exhausted.
extern bool pcx_buffer_allocation_fails;
// Length of the file open in the reader slot when it is a regular file, else -1; and the data
// bytes after the header not yet taken into the block buffer (-1 when not known). A block read
// asks for no more than are left, so the end of the data costs no read of its own.
extern long long pcx_file_size;
extern long long pcx_data_left;

// Opens name into the reader slot (tool_state.pcx_file) with the slot's stream buffer and sets
// pcx_file_size; null when it does not open. The slot must be free.
std::FILE* pcx_open_file(const char* name);
// Closes the file in the reader slot and forgets its size; the slot is free again.
void pcx_close_file();

// Closes any open picture and puts the reader (its tool_state fields, header, palettes and
// row buffer) back to the initial state (tests).
void pcx_reader_reset();

// Header fields from the 128 file bytes (little-endian).
pcx_header_record pcx_header_from_bytes(const std::uint8_t* bytes);
// Reads the header at the file's place into header; returns false (header untouched) when the
// file holds fewer bytes than a header.
[[nodiscard]] bool pcx_read_header(std::FILE* file, pcx_header_record& header);
// Picture kind of a header: pcx_kind_256, pcx_kind_planar or pcx_kind_unsupported (the width is
// not looked at).
pcx_kind_value pcx_classify(const pcx_header_record& header);
// Signed width and height of a header: x_max - x_min + 1 and y_max - y_min + 1.
int pcx_width(const pcx_header_record& header);
int pcx_height(const pcx_header_record& header);

// Fewest data bytes (after the header) in which rows rows of a picture with this header can be
// coded: a run pair gives at most 63 bytes of a row, and no run passes into the next row.
std::uint64_t pcx_min_data_bytes(const pcx_header_record& header, int rows);
// Bytes of the open file after the header (the palette trailer included); the reader's place
// in the file is kept. Returns -1 when no file is open or its size cannot be told.
long long pcx_data_bytes();

// Opens a picture into the reader slot (closing the one open before) and reads its header;
// sets the screen palette when pcx_set_palette is 1. Returns 0; 100 FILE_OPEN_ERROR; 102 PCX_UNSUPPORTED_KIND
// for an unsupported kind or a file shorter than the header; 300 GENERIC_MEMORY_NOT_AVAILABLE;
// 801 PCX_LINE_TO_LONG for a width above 2045.
[[nodiscard]] int pcx_open(const char* name);
// The same for a file already in the reader slot (pcx_open_file), read from its place.
[[nodiscard]] int pcx_open_slot();
// Decodes the next row of a 256-colour picture into row_buffer; returns 0.
int pcx_read_row();
// Decodes the next row of a 16-colour planar picture into row_buffer, pixel values
// color_base + 0 ... 15 (modulo 256); returns 0.
int pcx_read_planar_row(std::uint8_t color_base);
// Closes the open picture and frees the block buffer; returns 0, or 101 FILE_NOT_CLOSED when
// no file was open.
int pcx_close();
// Reads the next block of data into the block buffer; returns 0, or 800 PCX_FILE_END when the
// data was already exhausted.
int pcx_fill();

// Opens a picture and draws every row at screen position (x, y + row) through put_line.
// Returns 0, 10 TOOL_NO_VESA_MODE_ACTIVE, or the code of pcx_open.
[[nodiscard]] int pcx_load(const char* name, int x, int y);
// The same for the file already in the reader slot (pcx_open_file), read from its place; the
// slot is free afterwards.
[[nodiscard]] int pcx_load_slot(int x, int y);

// Prints the last header read to standard output and sets pcx_kind from it; returns 0, or
// 100 FILE_OPEN_ERROR when no header was ever read.
int pcx_info();

// Reads the palette of a file into pcx_palette without touching the screen palette or
// pcx_header; returns 0, 100 FILE_OPEN_ERROR when the file cannot be opened, 102
// PCX_UNSUPPORTED_KIND while a picture is open.
int pcx_load_palette(const char* name);
// Reads the palette of a 256-colour file into buffer (768 bytes, 6-bit components); returns
// 0, 1 for a null buffer or name, 2 for a 16-colour file, 100 FILE_OPEN_ERROR or 102
// PCX_UNSUPPORTED_KIND.
int pcx_get_palette(std::uint8_t* buffer, const char* name);

// Reads the 256-colour palette at the end of the open file into pcx_palette, scaled.
void pcx_read_palette256();
// Scales the header palette into pcx_colormap16 and copies it into pcx_palette from
// pcx_color_base on.
void pcx_read_palette16(const pcx_header_record& header);
// Divides every component by 4 when any component of the palette exceeds 192.
void pcx_scale_palette(std::uint8_t* rgb, int bytes);

// Hands pcx_palette (256 entries) to the palette store; returns 0.
int set_picture_palette();
// Hands pcx_colormap16 to the palette store at entries start ... start + 15 (modulo 256);
// returns 0.
int set_picture_palette16(int start);
