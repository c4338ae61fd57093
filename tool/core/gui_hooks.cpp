// Minimal windowing-GUI hooks: the converter opens no window, so only the keyboard handler's
// installed state is kept, for start-up, shut-down and the fatal exit to pair up.
#include "tool/core/gui_hooks.h"

gui_hooks_record gui_hooks;

void gui_hooks_reset()
{
    gui_hooks = gui_hooks_record{};
}

void keyboard_handler_install()
{
    gui_hooks.keyboard_handler_installed = true;
}

void keyboard_handler_remove()
{
    gui_hooks.keyboard_handler_installed = false;
}
