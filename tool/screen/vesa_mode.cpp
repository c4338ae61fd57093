// VBE detection, mode search and mode setting, and the return to text mode.
#include "tool/screen/vesa_mode.h"

#include <algorithm>

#include "platform/vbe_layer.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/clip_area.h"
#include "tool/screen/mouse.h"
#include "tool/screen/screen_driver.h"

namespace {

// Finds VBE, picks a mode from the controller's list by size, depth and attributes, and switches
// between graphics and text. vesa_check must succeed first, because it fills tool_state.vbe_info,
// which the searches read. vesa_find_mode passes its result on in two ways: the mode number it
// returns, and the globals screen_width, screen_height and bytes_per_line. vesa_set tries a linear
// mode before a banked one, then builds the line offsets and clip area from those globals.
// vesa_text_mode undoes this while graphics_active is 1.
struct mode_size {
    int width;
    int height;
};

// Indexed by mode type, so the order is fixed by the type numbers, not by size: type 5 is 320x200.
constexpr mode_size mode_sizes[vesa_mode_type_count] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {320, 200}};

// Must hold before mode_sizes is indexed, since the types come from callers unchecked.
bool known_type(int type)
{
    return type >= 0 && type < vesa_mode_type_count;
}

// Yields 0 before detection, so the tests for version 2 fail and no linear mode is sought.
int major_version()
{
    return tool_state.vbe_info != nullptr ? tool_state.vbe_info->version >> 8 : 0;
}

// Replaces clip_area by a block for the current geometry filled with 0; false without memory
// (clip_area is then empty, so nothing ever works on a block of the previous mode's size).
bool allocate_clip_area()
{
    // A negative height would become a huge unsigned factor; the clamp turns it into 0. With 640
    // bytes per line and 480 lines the size is 307200.
    return clip_area_allocate(bytes_per_line * static_cast<std::uint32_t>(std::max(screen_height, 0)));
}

}  // namespace

int vesa_check()
{
    // Failure leaves the status unchanged, so the next call tries detection again; after success
    // this block is skipped.
    if (tool_state.vbe_status == VESA_NOT_INITIALIZED) {
        tool_state.vbe_info = vbe_initialise(true);
        if (tool_state.vbe_info == nullptr) {
            t_printf(0, "\nNo Vesa found (SVGALIB)!");
            t_printf(0, "\nSV_INIT initialization failed!!!\n");
            return 1;
        }
        const int version = tool_state.vbe_info->version;
        t_printf(1, "\nVBE Version %i.%i found!", version / 256, version % 256);
        tool_state.vbe_status = NO_ERROR;
    }
    tool_state.last_error = static_cast<std::uint16_t>(tool_state.vbe_status);
    return tool_state.vbe_status;
}

std::uint16_t vesa_find_mode(int width, int height, int bits, int required)
{
    const vbe_controller_info* info = tool_state.vbe_info;
    // 0 doubles as the "not found" result, which callers test for.
    if (info == nullptr || info->mode_list == nullptr)
        return 0;
    // A VBE mode list holds far fewer entries; the bound only guards a list without end mark.
    constexpr int longest_list = 4096;
    for (int k = 0; k < longest_list && info->mode_list[k] != 0xFFFF; ++k) {
        const std::uint16_t mode = info->mode_list[k];
        vbe_mode_record record;
        if (!vbe_query_mode(mode, record)) {
            t_printf(2, "\nMode:$%04hx not available!", mode);
            continue;
        }
        // Every required bit must be present, while extra bits do no harm: required 0x0008 accepts
        // attributes 0x000C but not 0x0004, and required 0 accepts any attributes.
        if (record.x_resolution == static_cast<std::uint16_t>(width) &&
            record.y_resolution == static_cast<std::uint16_t>(height) &&
            record.bits_per_pixel == static_cast<std::uint16_t>(bits) &&
            (record.attributes & required) == required) {
            t_printf(1, "\nMode:$%04hx, X:%4hi, Y:%4hi, BITS:%2hi, Attrib:%04X", mode,
                     static_cast<short>(record.x_resolution), static_cast<short>(record.y_resolution),
                     static_cast<short>(record.bits_per_pixel), record.attributes);
            screen_width = record.x_resolution;
            screen_height = record.y_resolution;
            bytes_per_line = record.bytes_per_line;
            return mode;
        }
    }
    return 0;
}

// Searches silently by setting verbosity to 0 and restoring it afterwards. No mode is set, but a
// match changes the screen geometry globals through vesa_find_mode.
int vesa_mode_available(int type)
{
    const int saved_verbosity = diagnostics.verbosity;
    diagnostics.verbosity = 0;
    std::uint16_t mode = 0;
    if (tool_state.vbe_info != nullptr && known_type(type)) {
        const mode_size size = mode_sizes[type];
        if (major_version() >= 2 && screen_driver.force_banked == 0)
            mode = vesa_find_mode(size.width, size.height, 8, vbe_attr_linear);
        if (mode == 0)
            mode = vesa_find_mode(size.width, size.height, 8, 0);
    }
    diagnostics.verbosity = saved_verbosity;
    const int result = mode != 0 ? NO_ERROR : VESA_DRIVER_ERROR;
    tool_state.last_error = static_cast<std::uint16_t>(result);
    return result;
}

int vesa_set(int type)
{
    if (vesa_check() != 0)
        return VESA_NO_SVGALIB;

    std::uint16_t mode = 0;
    if (major_version() >= 2 && screen_driver.force_banked == 0 && known_type(type)) {
        tool_state.frame_buffer_kind = FRAME_BUFFER_LINEAR;
        mode = vesa_find_mode(mode_sizes[type].width, mode_sizes[type].height, 8, vbe_attr_linear);
    }
    if (mode != 0) {
        t_printf(1, "\nLinear Framebuffer Video Mode found: %04hx!\n", mode);
        // The flag is added for this call only; mode keeps the plain list number, which is stored
        // later.
        if (vbe_set_mode(static_cast<std::uint16_t>(mode | vbe_linear_flag)) == 0) {
            t_printf(1, "\nCouldn't set Linear Framebuffer Video Mode (%04hx), trying banked now!\n",
                     mode);
            // Clearing mode sends control into the banked search below, which also replaces the
            // geometry left by the linear match.
            tool_state.frame_buffer_kind = FRAME_BUFFER_NONE;
            mode = 0;
        }
    } else if (screen_driver.force_banked == 1) {
        t_printf(0, "\nForcing banked Framebuffer!");
    } else {
        t_printf(0, "\nNo Linear Framebuffer found, trying banked Framebuffer!");
    }

    if (mode == 0 && known_type(type)) {
        mode = vesa_find_mode(mode_sizes[type].width, mode_sizes[type].height, 8, 0);
        tool_state.frame_buffer_kind = FRAME_BUFFER_BANKED;
    }
    if (mode == 0) {
        t_printf(0, "\nvesa-set - corresponding VESA mode not found!!!");
        return VESA_NO_VESA_MODE_FOUND;
    }
    // A linear mode is already set at this point, so only the banked path sets one here.
    if (tool_state.frame_buffer_kind == FRAME_BUFFER_BANKED) {
        t_printf(1, "\nBanked Framebuffer Video Mode found: %04hx!\n", mode);
        if (vbe_set_mode(mode) == 0) {
            t_printf(0, "\nvesa-set - Failed to set VESA Banked Framebuffer Video mode %03x", mode);
            return VESA_FAILED_SET_BANKED;
        }
    }

    frame_buffer_size = tool_state.vbe_info->video_memory_size;
    if (tool_state.frame_buffer_kind == FRAME_BUFFER_BANKED) {
        frame_buffer = nullptr;
        // Needs the banked mode to be set already, hence its place after vbe_set_mode.
        vesa_init_banks(mode);
        install_screen_entries(banked_entries);
    } else {
        frame_buffer = tool_state.vbe_info->video_memory;
        install_screen_entries(linear_entries);
    }
    for (std::uint32_t i = 0; i < line_offset_count; ++i)
        line_offsets[i] = i * bytes_per_line;

    if (!allocate_clip_area()) {
        t_printf(0, "\nNo memory for clipping area!");
        return VESA_UNKNOWN_VESA_ERROR;
    }
    tool_state.graphics_active = 1;
    screen_driver.vesa_mode = mode;
    return NO_ERROR;
}

int vesa_text_mode()
{
    // Outside graphics mode the screen is left alone and just the two fields below are cleared.
    if (tool_state.graphics_active == 1) {
        if (screen_driver.mouse_active == 1)
            (void)mouse_stop();
        vbe_restore_text_mode();
        clip_area_free();
    }
    tool_state.graphics_active = 0;
    screen_driver.vesa_mode = 0;
    return 0;
}
