// The palette store: 6-bit triples, their 8-bit DAC form and the whole-DAC reload.
#include "tool/screen/palette_store.h"

#include <algorithm>
#include <cstring>

#include "platform/vbe_layer.h"
#include "platform/vga_ports.h"
#include "tool/core/tool_state.h"

// Keeps the palette as 6-bit red, green, blue triples and converts it to the blue-first, four-byte
// form handed to the VBE layer. The setters write the store first, rebuild dac_buffer from it and
// only then send a block of all 256 entries. The range calls clip their arguments with one shared
// helper and move the caller's pointer by the same amount.
std::uint8_t palette_store[palette_entries * 3] = {};
std::uint8_t dac_buffer[palette_entries * 4] = {};

namespace {

void build_dac_entry(int i)
{
    // Red and blue swap places here. The shift scales 0..63 to 0..252, so 63 becomes 252; a stored
    // 64 would wrap to 0 in the cast. The fourth byte is not written and keeps its zero.
    dac_buffer[4 * i + 0] = static_cast<std::uint8_t>(palette_store[3 * i + 2] << 2);
    dac_buffer[4 * i + 1] = static_cast<std::uint8_t>(palette_store[3 * i + 1] << 2);
    dac_buffer[4 * i + 2] = static_cast<std::uint8_t>(palette_store[3 * i + 0] << 2);
}

// One unsynchronised block of all 256 entries.
void load_whole_dac(const std::uint8_t* block)
{
    vbe_load_palette(0, palette_entries, block, 0);
}

}  // namespace

int clip_palette_range(int& start, int count)
{
    if (count <= 0 || start >= palette_entries)
        return 0;
    if (start < 0) {
        // Entries before 0 are cut from the count: start -2 with count 5 becomes start 0 with
        // count 3.
        count += start;
        start = 0;
    }
    return std::max(0, std::min(count, palette_entries - start));
}

void palette_store_reset()
{
    std::memset(palette_store, 0, sizeof palette_store);
    std::memset(dac_buffer, 0, sizeof dac_buffer);
}

int set_palette_range(int start, int count, const std::uint8_t* rgb)
{
    // The unclipped start is kept because clipping moves start. With start -2 the copy begins 2
    // triples, or 6 bytes, into rgb, so each triple still lands on its own entry.
    const int first = start;
    const int n = rgb != nullptr ? clip_palette_range(start, count) : 0;
    if (n > 0)
        std::memcpy(palette_store + 3 * start, rgb + 3 * (start - first), 3 * static_cast<std::size_t>(n));
    // Runs even when nothing was copied, so a null rgb or an empty range still rebuilds and
    // reloads the DAC.
    for (int i = 0; i < palette_entries; ++i)
        build_dac_entry(i);
    load_whole_dac(dac_buffer);
    tool_state.last_error = 0;
    return 0;
}

int get_palette_range(int start, int count, std::uint8_t* buffer)
{
    const int first = start;
    const int n = buffer != nullptr ? clip_palette_range(start, count) : 0;
    if (n > 0)
        std::memcpy(buffer + 3 * (start - first), palette_store + 3 * start, 3 * static_cast<std::size_t>(n));
    tool_state.last_error = 0;
    return 0;
}

void set_palette_entry(int index, int r, int g, int b)
{
    if (index < 0 || index >= palette_entries)
        return;
    palette_store[3 * index + 0] = static_cast<std::uint8_t>(r);
    palette_store[3 * index + 1] = static_cast<std::uint8_t>(g);
    palette_store[3 * index + 2] = static_cast<std::uint8_t>(b);
    build_dac_entry(index);
    load_whole_dac(dac_buffer);
}

int get_palette_entry(int index, int& r, int& g, int& b)
{
    r = g = b = 0;
    if (index >= 0 && index < palette_entries) {
        r = palette_store[3 * index + 0];
        g = palette_store[3 * index + 1];
        b = palette_store[3 * index + 2];
    }
    tool_state.last_error = 0;
    return 0;
}

void take_dac_palette(const std::uint8_t* block)
{
    if (block == nullptr)
        return;
    for (int i = 0; i < palette_entries; ++i) {
        // The shift drops the low two bits, so 252 and 255 both become 63.
        palette_store[3 * i + 0] = block[4 * i + 2] >> 2;
        palette_store[3 * i + 1] = block[4 * i + 1] >> 2;
        palette_store[3 * i + 2] = block[4 * i + 0] >> 2;
    }
}

void load_dac_palette(const std::uint8_t* block)
{
    if (block == nullptr)
        return;
    take_dac_palette(block);
    load_whole_dac(block);
}

std::uint8_t wait_retrace()
{
    std::uint8_t status = port_in(vga_input_status_port);
    // Lets a retrace already in progress run out first; otherwise a call in the middle of one
    // would return at once with only its remainder left.
    while (status & vga_retrace_bit)
        status = port_in(vga_input_status_port);
    while (!(status & vga_retrace_bit))
        status = port_in(vga_input_status_port);
    return status;
}
