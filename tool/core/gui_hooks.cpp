// Owner of the GUI hook state.
#include "tool/core/gui_hooks.h"

#include <cstdlib>
#include <new>

#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/key_layouts.h"

// Keeps the GUI settings, a linked list of hot keys and their request flags in one global record.
// Registration pushes status objects onto the list, and the two start-up actions only set a flag
// in the record for other code to act on. Unregistering empties the list from its head.
gui_hooks_record gui_hooks;

namespace {

// Scan codes of the hot keys (set 1): C and P, the same keys on the German and the US layout.
constexpr std::uint16_t scan_c = 0x2E;
constexpr std::uint16_t scan_p = 0x19;

void request_break()
{
    gui_hooks.break_requested = true;
}

void request_screen_shot()
{
    gui_hooks.screen_shot_requested = true;
}

}  // namespace

// The list is freed before the assignment, which overwrites its head and would otherwise leak the
// records. The allocate hook is cleared too, so later registrations use malloc.
void gui_hooks_reset()
{
    gui_unregister_all();
    gui_hooks = gui_hooks_record{};
}

void gui_take_settings(std::int32_t dispatcher_type, std::int32_t window_movement,
                       std::int32_t fast_scroll, std::int32_t edit_mode, std::int32_t keymap)
{
    gui_hooks.dispatcher_type = dispatcher_type;
    gui_hooks.window_movement = window_movement;
    gui_hooks.fast_scroll = fast_scroll;
    gui_hooks.edit_mode = edit_mode;
    gui_hooks.keymap = keymap;
}

status_object* status_object_register(std::int32_t id, std::uint16_t key, void (*action)())
{
    void* block = gui_hooks.allocate != nullptr ? gui_hooks.allocate(sizeof(status_object))
                                                : std::malloc(sizeof(status_object));
    if (block == nullptr)
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    // The old head becomes next. Nothing checks for duplicates: registering a key twice gives two
    // records.
    auto* object = new (block) status_object{id, key, action, gui_hooks.status_objects};
    gui_hooks.status_objects = object;
    return object;
}

void gui_unregister_all()
{
    while (status_object* object = gui_hooks.status_objects) {
        // The head moves on first because next is gone once the record is freed. A replacement
        // allocator must return memory that std::free accepts.
        gui_hooks.status_objects = object->next;
        object->~status_object();
        std::free(object);
    }
    gui_hooks.background_callback = nullptr;
}

// The plane goes in the high byte: KEY_CTRL is 3, so Ctrl+C is 0x032E and Ctrl+P 0x0319.
void gui_register_start_objects()
{
    (void)status_object_register(STATUS_BREAK_KEY, KEY_CTRL << 8 | scan_c, request_break);
    (void)status_object_register(STATUS_SCREEN_SHOT_KEY, KEY_CTRL << 8 | scan_p, request_screen_shot);
    gui_hooks.background_callback = gui_background_events;
}

int gui_background_events()
{
    return 0;
}

void gui_close_all_windows()
{
}

void gui_remove_free_buttons()
{
}
