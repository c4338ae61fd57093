// Owner of the keyboard handler state.
#include "tool/core/keyboard_handler.h"

#include <algorithm>

keyboard_handler_record keyboard_handler;

namespace {

// Runs on every key interrupt. Key events are the dispatcher's business, and no dispatcher runs
// in this toolkit, so the key goes on to the routine that held the vector before.
void keyboard_interrupt_routine()
{
    if (keyboard_handler.previous_handler != nullptr)
        keyboard_handler.previous_handler();
}

}  // namespace

void keyboard_handler_reset()
{
    keyboard_handler_remove();
    keyboard_handler = keyboard_handler_record{};
}

int key_default_function(int)
{
    return 0;
}

void key_layout_select(int keymap)
{
    if (keymap == 0)
        keyboard_handler.active_keys = german_key_table;
    else if (keymap == 1)
        keyboard_handler.active_keys = us_key_table;
}

void keyboard_handler_install()
{
    keyboard_handler_record& k = keyboard_handler;
    if (k.installed)
        return;
    std::fill(std::begin(k.key_functions), std::end(k.key_functions), key_default_function);
    k.previous_handler = dos_get_vector(keyboard_interrupt);
    dos_set_vector(keyboard_interrupt, keyboard_interrupt_routine);
    std::fill(std::begin(k.key_states), std::end(k.key_states), std::uint8_t{0});
    k.installed = true;
}

void keyboard_handler_remove()
{
    keyboard_handler_record& k = keyboard_handler;
    if (!k.installed)
        return;
    dos_set_vector(keyboard_interrupt, k.previous_handler);
    k.previous_handler = nullptr;
    k.installed = false;
}
