// Stopping the mouse: the cursor leaves the screen and the toolkit stops following the mouse.
#include "tool/screen/mouse.h"

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"

int mouse_stop()
{
    screen_driver.busy_count = -1;
    if (screen_driver.mouse_active != 1) {
        tool_state.last_error = VESA_NO_MOUSE_INSTALLED;
        return VESA_NO_MOUSE_INSTALLED;
    }
    if (cursor_protection.drawn == 1 && screen_driver.restore_cursor_background != nullptr)
        screen_driver.restore_cursor_background();
    cursor_protection.drawn = 0;
    screen_driver.mouse_active = 0;
    tool_state.last_error = 0;
    return 0;
}
