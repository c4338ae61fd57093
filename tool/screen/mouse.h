// Stopping the toolkit's mouse (the part of the mouse module that leaving graphics mode needs).
#pragma once

// Returns 0, or 205 (VESA_NO_MOUSE_INSTALLED) when the mouse was not started; also in last_error.
// busy_count becomes -1 in either case.
int mouse_stop();
