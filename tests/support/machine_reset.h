// Puts the emulated machine and the screen modules back to their power-on state.
#pragma once

#include "platform/bios_video.h"
#include "platform/dpmi_memory.h"
#include "platform/vbe_layer.h"
#include "platform/vga_ports.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"

inline void reset_screen_machine()
{
    screen_driver_reset();
    palette_store_reset();
    tool_state_reset();
    diagnostics_reset();
    vbe_platform_reset();
    dpmi_memory_reset();
    vga_ports_reset();
    bios_video_reset();
}
