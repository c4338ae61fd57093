// The few windowing-GUI steps that start-up, shut-down and the fatal exit call.
#pragma once

struct gui_hooks_record {
    bool keyboard_handler_installed = false;
};

extern gui_hooks_record gui_hooks;

// Puts the GUI hook state back to its initial values (tests).
void gui_hooks_reset();

// Installs the keyboard handler (this toolkit has no interrupt vector to take over: it only records it).
void keyboard_handler_install();

// Removes the keyboard handler; does nothing when none is installed.
void keyboard_handler_remove();
