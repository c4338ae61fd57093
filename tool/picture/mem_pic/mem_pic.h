// Memory pictures: rectangles of 8-bit pixels held off screen, in memory or in a swap file,
// loaded from PCX files, saved from and drawn onto the screen, copied between each other; the
// saved screen background; screen-to-screen copies.
//
// Screen traffic goes row by row through the screen driver's row entries. Rectangles are
// clipped against the picture, the screen and the 2048-byte row buffer: a row moves at most
// 2048 pixels, and nothing is read or written outside a picture, the screen or a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int SPEICHER = 0;     // pixels in memory
inline constexpr int HD_SPEICHER = 1;  // pixels in a swap file

// Flags of mem_pic_load and mem_pic_save.
inline constexpr int mem_pic_no_memory = 1;  // do not try memory
inline constexpr int mem_pic_no_swap = 2;    // do not fall back to a swap file

// Modes of mem_pic_copy and mem_pic_get_row.
inline constexpr int mem_pic_opaque = 1;
inline constexpr int mem_pic_transparent = 2;  // source pixels equal to back_color are skipped

inline constexpr int mem_pic_row_limit = 2048;  // pixels of a row moved at a time
inline constexpr int swap_name_count = 100000;  // tmp00000.swp ... tmp99999.swp

struct mem_pic {
    int width = 0;
    int height = 0;
    int kind = SPEICHER;
    // SPEICHER: width x height pixels, rows top to bottom without gaps (std::malloc).
    // HD_SPEICHER: the swap file's path, a NUL-ended text (std::malloc). The swap file holds
    // the same bytes as a SPEICHER block, without a header.
    void* data = nullptr;
};

// Reason of the last failure: 1 bad argument, 100 FILE_OPEN_ERROR, 300
// GENERIC_MEMORY_NOT_AVAILABLE. Success does not clear it.
extern int mem_pic_error;
// Second row buffer, for merging a swap-file row into row_buffer with transparency.
extern std::uint8_t merge_buffer[mem_pic_row_limit];
// The saved copy of the whole screen, or null.
extern mem_pic* background_pic;

// Module state beside the globals above.
struct mem_pic_state_record {
    // Test hook: allocator of records, pixel blocks and paths; null means std::malloc.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern mem_pic_state_record mem_pic_state;

// Frees background_pic and puts the module back to its initial state (tests).
void mem_pic_reset();

// Loads a PCX file (256 or 16 colours) into a new picture, setting the screen palette when
// pcx_set_palette is 1. Flags as above; flags 3 do nothing. Returns the picture, or null with
// mem_pic_error 100 (the reader refused the file, the file is too short to hold its rows even
// at the densest coding, or a swap file could not be made), 300 or 1.
[[nodiscard]] mem_pic* mem_pic_load(const char* name, int flags);

// Saves the screen rectangle (x, y, w, h), 1 <= w <= 2048, into a new picture; pixels outside
// the screen are 0. Returns the picture, or null with mem_pic_error 1 (bad size), 100 or 300.
// The plain variant hides the cursor over the rectangle.
[[nodiscard]] mem_pic* mem_pic_save(int x, int y, int w, int h, int flags);
[[nodiscard]] mem_pic* mem_pic_save_raw(int x, int y, int w, int h, int flags);

// Draws the whole picture with its top-left corner at (x, y); returns 0 (a missing swap file
// leaves mem_pic_error 100 and draws nothing).
int mem_pic_put(const mem_pic* picture, int x, int y);
int mem_pic_put_raw(const mem_pic* picture, int x, int y);

// Draws the part (sx, sy, w, h) of the picture at (x, y); returns 0. Nothing is drawn when sx
// or sy lies beyond the picture; the part is clipped to the picture (a negative sx or sy cuts
// the rectangle's left or top and moves the drawing right or down accordingly).
int mem_pic_put_part(const mem_pic* picture, int x, int y, int sx, int sy, int w, int h);
int mem_pic_put_part_raw(const mem_pic* picture, int x, int y, int sx, int sy, int w, int h);

// Stores the screen rectangle (x, y, w, h) into the picture at (sx, sy); returns 0. Only the
// pixels that lie both on the screen and inside the picture are stored.
int mem_pic_grab(int x, int y, int w, int h, int sx, int sy, mem_pic* picture);
int mem_pic_grab_raw(int x, int y, int w, int h, int sx, int sy, mem_pic* picture);

// Copies the rectangle (sx, sy, w, h) of source to (dx, dy) of destination, opaque or
// transparent; clipped against both pictures, overlapping copies within one picture are
// correct. Returns 1 when w >= 2048 (nothing copied), else 0.
int mem_pic_copy(const mem_pic* source, int sx, int sy, mem_pic* destination, int dx, int dy,
                 int w, int h, int mode);

// Puts count pixels of picture row y from column x on into row_buffer[0 ...] (pixel x + i at
// index i; places for pixels outside the picture are left as they are; at most 2048). Mode 1
// copies, mode 2 merges over row_buffer (pixels equal to back_color are skipped); with
// print_mode PRINT_MODE_OPAQUE both copy. Returns 0, or 100 when the swap file cannot be read.
int mem_pic_get_row(const mem_pic* picture, int x, int y, int count, int mode);

// Copies the screen rectangle (x, y, w, h) to (dx, dy), correct for overlapping rectangles;
// clipped against the screen and to 2048 pixels per row. Returns 0. The plain variant hides
// the cursor over the source rectangle.
int screen_copy(int x, int y, int w, int h, int dx, int dy);
int screen_copy_raw(int x, int y, int w, int h, int dx, int dy);

// Returns a new picture of the same kind and pixels (a new swap file for HD_SPEICHER), or null
// with mem_pic_error 1 (no picture, no pixels), 100 or 300.
[[nodiscard]] mem_pic* mem_pic_clone(const mem_pic* picture);

// Frees the picture (deleting its swap file) and sets the pointer to null; null is ignored.
// Returns 1.
int mem_pic_free(mem_pic*& picture);

// Saves the whole screen into background_pic unless one exists and force is not 1; returns 0.
// Ends the toolkit through tool_exit(300) when the screen cannot be saved.
int background_save(int force);
// Draws background_pic at (0, 0); returns 0, or 301 GENERIC_NO_BACKGROUND when none was saved.
int background_restore();
