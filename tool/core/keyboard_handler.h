// The GUI's keyboard interrupt handler: its key function and key state tables, the active key
// layout, and taking over and giving back interrupt vector 9.
#pragma once

#include <cstdint>

#include "platform/interrupt_vectors.h"
#include "tool/core/key_layouts.h"

// Key functions: one per scan code in each of the planes plain, Shift and Alt, and one more
// that the dispatcher calls for a key no plane entry takes. Each gets the key (plane << 8 | scan
// code) and returns 1 when it handled the key, 0 when the key goes to the dispatcher's queue.
inline constexpr int key_function_count = 3 * key_scan_codes + 1;
using key_function = int (*)(int key);

struct keyboard_handler_record {
    key_function key_functions[key_function_count] = {};
    std::uint8_t key_states[key_scan_codes] = {};  // 1 while the key of that scan code is down
    key_table active_keys{};                        // the layout chosen by KEYMAP; empty until then
    interrupt_handler previous_handler = nullptr;   // vector 9 as found at install
    bool installed = false;
};

extern keyboard_handler_record keyboard_handler;

// Gives vector 9 back if the handler holds it, and puts the state back to its initial values.
void keyboard_handler_reset();

// The key function every entry holds after install: handles nothing. Returns 0.
int key_default_function(int key);

// Copies the German (keymap 0) or the US (keymap 1) layout into the active key table; any other
// value leaves it as it is.
void key_layout_select(int keymap);

// Fills the key function table with key_default_function, saves vector 9 and puts the handler
// in its place, clears the key states. A second install while installed does nothing.
void keyboard_handler_install();

// Puts the saved vector 9 back; does nothing when the handler is not installed.
void keyboard_handler_remove();
