// Text with the current font: measuring, single characters and numbers, text rendered into
// the scratch picture, and formatted output with a text cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/screen/font.h"
#include "tool/picture/mem_pic/mem_pic.h"

struct tool_window;  // a window of the windowing GUI

// Output types of text_printf with a null window: the screen only, or the screen and the saved
// screen background (background_pic) when one exists.
inline constexpr int TEXT_TO_SCREEN = 0;
inline constexpr int TEXT_TO_SCREEN_AND_BACKGROUND = 1;

struct text_output_record {
    // Where text_printf goes on when it is given a negative x or y.
    int text_cursor_x = 0;
    int text_cursor_y = 0;
    // Allocator of scratch picture records; tests replace it to make an allocation fail.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern text_output_record text_output;

// Returns the number of characters of text and stores the sum of their glyph widths and the
// largest glyph height (0 and 0 for an empty or null text); the count also goes to
// tool_state.text_length. width or height may be null.
int text_extent(const char* text, int* width, int* height);

// Draws one character at (x, y) within its glyph's size, or within the given limits. Return
// the result of draw_text (0), also when no graphics mode is set and nothing is drawn.
int draw_char(int x, int y, unsigned char character);
int draw_char_box(int x, int y, int max_width, int max_height, unsigned char character);

// Draws value in decimal, a minus sign first when negative, character by character. Returns 0.
int draw_number(int x, int y, int value);

// Renders text into the scratch picture: as wide as the text, cut to max_width, as high as its
// tallest glyph, filled with back_color. Returns a record the caller frees with
// scratch_pic_free (never mem_pic_free: the pixels belong to the scratch picture, and the next
// scratch picture overwrites them), or null when no record or no scratch picture exists.
[[nodiscard]] mem_pic* text_to_pic(int max_width, const char* text);
// A scratch picture of width x height filled with colour, or null like text_to_pic.
[[nodiscard]] mem_pic* fill_pic(int width, int height, int colour);
// Frees the record of a scratch picture.
void scratch_pic_free(mem_pic* picture);

// Formats like printf and draws the text at (x, y), a negative x or y standing for the text
// cursor's; the text is cut to max_width. With a null window it goes to the screen, and to the
// saved screen background as output_type says; returns the y just below the text, where the
// text cursor now is. Texts inside windows belong to the windowing GUI: with a window nothing
// is drawn and the start y is returned.
int text_printf(tool_window* window, int output_type, int x, int y, int max_width,
                const char* format, ...) __attribute__((format(printf, 6, 7)));

// Puts the text cursor and the allocator back to their initial values (tests).
void text_output_reset();
