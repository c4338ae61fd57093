// The toolkit's mouse: starting and stopping it, the event handler, moving and confining the
// mouse, cursor colours, and the state the cursor entries keep (the saved background and where
// the cursor was drawn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct mouse_registers;

// The part of a cursor at (x, y) that lies on the screen: shape columns first_column ...
// first_column + columns - 1 of rows first_row ... first_row + rows - 1; width is the shape's
// width, the row stride of the bitmap and of the background buffer.
struct cursor_clip {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t first_column = 0;
    std::int32_t columns = 0;
    std::int32_t first_row = 0;
    std::int32_t rows = 0;
};

struct mouse_state_record {
    // The pixels under the cursor, width x height of cursor_shape at mouse_start.
    std::unique_ptr<std::uint8_t[]> background;
    std::size_t background_size = 0;
    // Set by draw_cursor, cleared by restore_cursor_background: the cursor's pixels are on the
    // screen, over the part drawn (whose x, y is the last drawn position).
    bool cursor_on_screen = false;
    cursor_clip drawn;
    // The mouse position mouse_stop recorded and mouse_start sets again.
    std::int32_t saved_x = 0;
    std::int32_t saved_y = 0;
    // Test hook: while set, allocating the background buffer fails as if the heap were exhausted.
    bool background_allocation_fails = false;
};

extern mouse_state_record mouse_state;

// Frees the background buffer and puts the mouse state back to its initial values.
void mouse_state_reset();

// Starts the mouse: installs the event handler, confines the mouse to the screen and draws the
// cursor at the mouse position, stopping a started mouse first. Returns 0, 200
// (VESA_NOT_INITIALIZED) without an active graphics mode or 300 (GENERIC_MEMORY_NOT_AVAILABLE)
// without memory for the background buffer; also in last_error. Ends the program through
// tool_exit(204) (VESA_NO_MOUSEDRIVER_FOUND) when no mouse driver answers.
[[nodiscard]] int mouse_start();

// Returns 0, or 205 (VESA_NO_MOUSE_INSTALLED) when the mouse was not started; also in
// last_error. busy_count becomes -1 in either case.
int mouse_stop();

// Moves the cursor to the mouse when the handler reported an event and the mouse is started.
void mouse_poll();

// The mouse driver's event handler: AX = event mask, BX = buttons, CX = x, DX = y go into
// screen_driver; it draws nothing.
void mouse_event_handler(const mouse_registers& event);

// Returns 0, or 206 (VESA_MOUSE_POSITION_OUT_OF_SCREEN) with nothing changed when (x, y) is
// off the screen; also in last_error.
[[nodiscard]] int mouse_set_position(int x, int y);

// Confines the mouse to x1 ... x2 by y1 ... y2 and centres it there. Returns 0, or 206 with
// nothing changed when the range leaves the screen or leaves too little room for the cursor;
// also in last_error.
[[nodiscard]] int mouse_set_range(int x1, int y1, int x2, int y2);

// Sets the mickeys per 8 pixels, horizontally and vertically (mouse function 0x0F).
void mouse_set_speed(int horizontal, int vertical);

// Records the mouse position as the saved position.
void mouse_save_position();
// Moves the mouse to the saved position; returns what mouse_set_position returns.
int mouse_restore_position();

// Resets the mouse driver (mouse function 0x00), which also removes the event handler.
void mouse_reset();

// Recolours the current cursor bitmap with outline and fill (palette indices, low 8 bits)
// and a transparent value that differs from both.
void set_cursor_colors(int outline, int fill);
