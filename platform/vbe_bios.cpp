// The emulated VBE BIOS functions 0x4F01 and 0x4F05 and the real-mode window function.
#include "platform/vbe_bios.h"

#include <cstring>

#include "platform/vbe_state.h"

namespace {

// Answers mode information, window positioning and window function calls of an emulated VBE BIOS
// from the shared vbe_platform record. Mode information is written in little-endian order at fixed
// offsets, and vbe_decode_mode_info turns the same layout back into a struct. Both ways of
// positioning a window end in set_window, which only records a bank; vbe_window_view later
// converts that bank into a pointer into video memory. Windows can be moved or viewed only while
// the record has a current mode, which vbe_set_mode provides.
std::uint16_t read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t read32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

void write16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void write32(std::uint8_t* p, std::uint32_t v)
{
    write16(p, static_cast<std::uint16_t>(v));
    write16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// The caller must have limited window to 0 or 1, the size of both arrays. The position is stored
// unchecked; one beyond video memory shows up later, as a null from vbe_window_view.
void set_window(int window, std::uint16_t position)
{
    vbe_platform.counters.window_bank[window] = position;
    ++vbe_platform.counters.bank_switches[window];
}

}  // namespace

// Fields are assembled byte by byte, so the result does not depend on the byte order of the host.
// All 256 bytes at b must be readable: the final copy takes 206 bytes from offset 50.
vbe_mode_info_block vbe_decode_mode_info(const std::uint8_t* b)
{
    vbe_mode_info_block m{};
    m.mode_attributes = read16(b + 0);
    m.win_a_attributes = b[2];
    m.win_b_attributes = b[3];
    m.win_granularity = read16(b + 4);
    m.win_size = read16(b + 6);
    m.win_a_segment = read16(b + 8);
    m.win_b_segment = read16(b + 10);
    m.win_func_offset = read16(b + 12);
    m.win_func_segment = read16(b + 14);
    m.bytes_per_scan_line = read16(b + 16);
    m.x_resolution = read16(b + 18);
    m.y_resolution = read16(b + 20);
    m.x_char_size = b[22];
    m.y_char_size = b[23];
    m.number_of_planes = b[24];
    m.bits_per_pixel = b[25];
    m.number_of_banks = b[26];
    m.memory_model = b[27];
    m.bank_size = b[28];
    m.number_of_image_pages = b[29];
    m.reserved1 = b[30];
    m.red_mask_size = b[31];
    m.red_field_position = b[32];
    m.green_mask_size = b[33];
    m.green_field_position = b[34];
    m.blue_mask_size = b[35];
    m.blue_field_position = b[36];
    m.rsvd_mask_size = b[37];
    m.rsvd_field_position = b[38];
    m.direct_color_mode_info = b[39];
    m.phys_base_ptr = read32(b + 40);
    m.off_screen_mem_offset = read32(b + 44);
    m.off_screen_mem_size = read16(b + 48);
    std::memcpy(m.reserved2, b + 50, sizeof m.reserved2);
    return m;
}

std::uint16_t vbe_bios_mode_info(std::uint16_t mode, std::uint8_t* block)
{
    const vbe_platform_record& p = vbe_platform;
    // The mask drops the linear flag and the other high bits, so 0x4101 finds mode 0x101.
    const vbe_mode_config* m = p.config.present ? vbe_find_mode_config(mode & 0x01FF) : nullptr;
    if (m == nullptr)
        return vbe_call_failed;
    if (m->mode_info_fails)
        return vbe_not_supported_now;
    // Clearing waits until both failure returns are passed, since they must not touch the block.
    // Fields not written below, such as the colour masks, stay zero.
    std::memset(block, 0, 256);
    write16(block + 0, m->mode_attributes);
    block[2] = m->window_a_attributes;
    block[3] = m->window_b_attributes;
    write16(block + 4, m->granularity_kb);
    write16(block + 6, m->window_size_kb);
    write16(block + 8, m->window_a_segment);
    write16(block + 10, m->window_b_segment);
    write16(block + 12, m->window_function_offset);
    write16(block + 14, m->window_function_segment);
    write16(block + 16, m->bytes_per_line);
    write16(block + 18, m->x_resolution);
    write16(block + 20, m->y_resolution);
    block[22] = 8;
    block[23] = 16;
    block[24] = 1;
    block[25] = m->bits_per_pixel;
    block[26] = 1;
    block[27] = m->bits_per_pixel == 8 ? 4 : 6;  // packed pixel / direct colour
    // Counts the pages beyond the first: 480 rows give 2048 / 480 - 1 = 3. The test for 0 prevents
    // a division by zero.
    block[29] = static_cast<std::uint8_t>(
        m->y_resolution == 0 ? 0 : vbe_memory_rows / m->y_resolution - 1);
    block[30] = 1;
    // The linear buffer sits where protected-mode mappings of cards usually start.
    write32(block + 40, (m->attributes & vbe_attr_linear) ? 0xE0000000u : 0u);
    const std::uint32_t page = std::uint32_t{m->bytes_per_line} * m->y_resolution;
    write32(block + 44, page);
    // Memory left after the first page, in KB: 640 bytes per line and 480 rows give (1310720 -
    // 307200) / 1024 = 980.
    write16(block + 48, static_cast<std::uint16_t>((vbe_memory_rows * m->bytes_per_line - page) / 1024));
    return vbe_ok;
}

std::uint16_t vbe_bios_window_control(std::uint8_t bh, std::uint8_t bl, std::uint16_t& dx)
{
    // Refused calls are counted too, as they are in vbe_call_window_function.
    ++vbe_platform.counters.window_control_calls;
    if (vbe_platform.current == nullptr || bl > 1)
        return vbe_call_failed;
    if (bh == 0) {
        set_window(bl, dx);
        return vbe_ok;
    }
    if (bh == 1) {
        dx = vbe_platform.counters.window_bank[bl];
        return vbe_ok;
    }
    return vbe_call_failed;
}

void vbe_call_window_function(std::uint16_t segment, std::uint16_t offset, std::uint16_t bx,
                              std::uint16_t dx)
{
    ++vbe_platform.counters.window_function_calls;
    const vbe_mode_config* m = vbe_platform.current;
    // Only the routine the mode information names exists; a far call elsewhere does nothing.
    if (m == nullptr || segment != m->window_function_segment ||
        offset != m->window_function_offset || (segment == 0 && offset == 0))
        return;
    // Only the low byte of BX selects the window; a value above 1 would index past the two entries
    // that set_window writes.
    if ((bx & 0xFF) <= 1)
        set_window(bx & 0xFF, dx);
}

std::uint8_t* vbe_window_view(int window)
{
    const vbe_platform_record& p = vbe_platform;
    const vbe_mode_config* m = p.current;
    if (m == nullptr || window < 0 || window > 1 || p.memory.empty())
        return nullptr;
    const std::uint8_t attributes = window == 0 ? m->window_a_attributes : m->window_b_attributes;
    // With the default attributes 0x07 and 0x00, window A passes this test and window B gives
    // null.
    if ((attributes & 1) == 0)
        return nullptr;
    // Bank 3 at 64 KB granularity starts at byte 196608. The product fits 32 bits because
    // vbe_configure limits granularity to 64: 65535 * 64 * 1024 is 4294901760.
    const std::uint32_t start = std::uint32_t{p.counters.window_bank[window]} * m->granularity_kb * 1024;
    if (start >= p.memory_size)
        return nullptr;
    return const_cast<std::uint8_t*>(p.memory.data()) + start;
}
