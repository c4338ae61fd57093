// The windowing-GUI steps that start-up and shut-down call: the GUI's tool.ini settings, its
// status objects and background event callback, and the clean-up of windows, buttons and the
// background picture. The converter opens no window, so these are all the GUI it carries.
#pragma once

#include <cstddef>
#include <cstdint>

// Dispatcher flags of DISPATCHER_TYPE.
inline constexpr std::int32_t ACTIVATE_ON_FOCUS = 1;
inline constexpr std::int32_t ACTIVE_ON_FOCUS = 2;
inline constexpr std::int32_t ACTIVE_WINDOW = 4;
inline constexpr std::int32_t HIDE_LOWER_WINDOWS = 8;
inline constexpr std::int32_t SHOW_LOWER_WINDOWS = 16;

// A status object: a key the dispatcher watches in every window, and what it does then.
struct status_object {
    std::int32_t id = 0;
    std::uint16_t key = 0;           // plane << 8 | scan code, as in the key layouts
    void (*action)() = nullptr;
    status_object* next = nullptr;
};

// The two hot keys start-up registers: Ctrl+C asks the dispatcher to stop, Ctrl+P to save the
// screen as a picture. Their actions only raise the request flags below.
inline constexpr std::int32_t STATUS_BREAK_KEY = 1;
inline constexpr std::int32_t STATUS_SCREEN_SHOT_KEY = 2;

struct gui_hooks_record {
    // Settings taken from tool.ini at start-up.
    std::int32_t dispatcher_type = 12;
    std::int32_t window_movement = 1;
    std::int32_t fast_scroll = 0;
    std::int32_t edit_mode = 0;
    std::int32_t keymap = 0;

    status_object* status_objects = nullptr;  // registered status objects, newest first
    int (*background_callback)() = nullptr;   // called by the dispatcher while no event waits
    bool break_requested = false;
    bool screen_shot_requested = false;

    // Allocator of status object records; tests replace it to make an allocation fail.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern gui_hooks_record gui_hooks;

// Frees the status objects and puts the GUI hook state back to its initial values (tests).
void gui_hooks_reset();

// Takes the GUI's settings from tool.ini.
void gui_take_settings(std::int32_t dispatcher_type, std::int32_t window_movement,
                       std::int32_t fast_scroll, std::int32_t edit_mode, std::int32_t keymap);

// Registers a status object for key. Returns the new record; ends the process through
// tool_exit(300) when it cannot be allocated.
status_object* status_object_register(std::int32_t id, std::uint16_t key, void (*action)());

// Frees every registered status object and forgets the background event callback.
void gui_unregister_all();

// Registers the start-up hot keys (break, screen shot) and the background event callback;
// ends the process through tool_exit(300) when a record cannot be allocated.
void gui_register_start_objects();

// The background event callback start-up registers: there is no background work. Returns 0.
int gui_background_events();

// Closes every open window and removes every free-standing button: none exist in this toolkit.
void gui_close_all_windows();
void gui_remove_free_buttons();
