// One reset of the whole tool library and its emulated platform. Every module with state joins here.
#include "tool/startup/tool_reset.h"

#include "platform/bios_video.h"
#include "platform/dos_directory.h"
#include "platform/dpmi_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/mouse_driver.h"
#include "platform/vbe_layer.h"
#include "platform/vga_ports.h"
#include "tool/core/diagnostics.h"
#include "tool/core/gui_hooks.h"
#include "tool/core/keyboard_handler.h"
#include "tool/core/tool_state.h"
#include "tool/core/work_buffers.h"
#include "tool/file/directory.h"
#include "tool/file/file_stream.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/temp_file_lock.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/picture/text/text_output.h"
#include "tool/screen/color_distance.h"
#include "tool/screen/drawing.h"
#include "tool/screen/font.h"
#include "tool/screen/gui_colors.h"
#include "tool/screen/mouse.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"
#include "tool/startup/tool_ini_keys.h"
#include "tool/startup/tool_init.h"

void tool_reset_all()
{
    // Start-up state first: its reset frees pictures, the font and texts through their modules.
    tool_init_reset();
    tool_ini_reset();
    gui_hooks_reset();
    keyboard_handler_reset();

    // Pictures and fonts, then the reader whose open file they may hold.
    mem_pic_reset();
    font_state_reset();
    text_output_reset();
    pcx_reader_reset();
    color_distance_reset();

    // Screen: drawing state, the mouse (frees the cursor background), the driver record (frees
    // clip_area), the cursor bitmap, the window-system colours, the palette.
    drawing_reset();
    mouse_state_reset();
    screen_driver_reset();
    cursor_arrow_reset();
    gui_colors_reset();
    palette_store_reset();

    // Parser and files.
    parser_state_reset();
    temp_file_lock_reset();
    file_stream_reset();
    directory_reset();

    // Shared records last among the toolkit's modules: the resets above may still set them.
    tool_state_reset();
    work_buffers_free();
    diagnostics_reset();

    // The emulated machine.
    vbe_platform_reset();
    dpmi_memory_reset();
    mouse_driver_reset();
    vga_ports_reset();
    bios_video_reset();
    dos_directory_reset();
    interrupt_vectors_reset();
}
