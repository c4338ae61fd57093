// Bank switching of banked frame buffers: the window layout from the mode information and the
// routines that move a window.
#include <cstdint>

#include "platform/dpmi_memory.h"
#include "platform/vbe_bios.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Real-mode windows appear at a fixed address on the card; the emulated card hands out where
// video memory shows through each window now, so both bases are fetched again after every
// switch (a write window moved may also be the read window).
void refresh_window_bases()
{
    bank_state_record& b = bank_state;
    b.write_base = b.write_window <= 1 ? vbe_window_view(b.write_window) : nullptr;
    b.read_base = b.read_window <= 1 ? vbe_window_view(b.read_window) : nullptr;
}

void move_window(std::uint16_t window)
{
    bank_state_record& b = bank_state;
    if (window > 1)
        return;
    std::uint16_t position = b.current_bank[window];
    if (b.window_function_segment == 0 && b.window_function_offset == 0)
        (void)vbe_bios_window_control(0, static_cast<std::uint8_t>(window), position);
    else
        vbe_call_window_function(b.window_function_segment, b.window_function_offset, window,
                                 position);
    refresh_window_bases();
}

}  // namespace

void vesa_switch_write_bank()
{
    move_window(bank_state.write_window);
}

void vesa_switch_read_bank()
{
    move_window(bank_state.read_window);
}

void vesa_init_banks(std::uint16_t mode)
{
    constexpr std::size_t mode_info_size = 256;
    std::uint8_t* block = dpmi_allocate_dos_memory(mode_info_size);
    if (block == nullptr)
        tool_exit(VESA_NO_DOS_MEMORY);
    if (vbe_bios_mode_info(mode, block) != vbe_ok)
        t_printf(0, "vesa-init - Couldn't get VESA Info on Mode!");
    const vbe_mode_info_block info = vbe_decode_mode_info(block);

    bank_state_record& b = bank_state;
    b.write_window = 0xFFFF;
    b.read_window = 0xFFFF;
    b.window_segment[0] = b.window_segment[1] = 0;
    b.current_bank[0] = b.current_bank[1] = 0;
    b.write_base = b.read_base = nullptr;
    b.bank_shift = 0;
    b.window_span = 0;
    b.window_function_segment = b.window_function_offset = 0;
    b.window_mask = 0x3FF;

    // Bit 0: the window exists, bit 1: readable, bit 2: writeable. Window B is looked at last,
    // so it wins a role both windows qualify for.
    const std::uint8_t attributes[2] = {info.win_a_attributes, info.win_b_attributes};
    const std::uint16_t segments[2] = {info.win_a_segment, info.win_b_segment};
    for (std::uint16_t w = 0; w < 2; ++w) {
        if ((attributes[w] & 0x01) == 0)
            continue;
        if (attributes[w] & 0x02) {
            b.read_window = w;
            b.window_segment[w] = segments[w];
        }
        if (attributes[w] & 0x04) {
            b.write_window = w;
            b.window_segment[w] = segments[w];
        }
    }

    std::uint16_t g = info.win_granularity;
    while (g > 1) {
        b.window_mask = static_cast<std::uint16_t>(b.window_mask * 2 + 1);
        ++b.bank_shift;
        g /= 2;
    }
    b.bank_shift += 10;

    b.window_function_offset = info.win_func_offset;
    b.window_function_segment = info.win_func_segment;
    tool_state.switch_write_bank = vesa_switch_write_bank;
    tool_state.switch_read_bank = vesa_switch_read_bank;
    b.window_span = static_cast<std::uint16_t>(info.win_granularity * 1024u);
    refresh_window_bases();

    // Position both windows at bank 0 once, then forget it so that the first access positions
    // the window again. A mode without a window for a role leaves that role unset.
    if (b.write_window <= 1) {
        b.current_bank[b.write_window] = 0;
        tool_state.switch_write_bank();
    }
    if (b.read_window <= 1) {
        b.current_bank[b.read_window] = 0;
        tool_state.switch_read_bank();
    }
    b.current_bank[0] = b.current_bank[1] = 0xFFFF;

    dpmi_free_dos_memory(block);
}
