// The emulated VBE card: controller record, mode list, video memory, DAC and window positions.
#include "platform/vbe_layer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/bios_video.h"
#include "platform/dpmi_memory.h"
#include "platform/vbe_bios.h"
#include "platform/vbe_state.h"

// Keeps the emulated VBE card in one global record and carries out the operations on it.
// vbe_configure checks a configuration, replaces the record and builds the controller information;
// vbe_set_mode then looks up a mode, provides cleared video memory and makes the mode current for
// the window functions. A card that was never configured gets its controller information on first
// use. That information points into the stored configuration strings and mode list, so a pointer
// obtained from it must not be used across a new configuration.
vbe_platform_record vbe_platform;

namespace {

// The standard EGA/VGA colours the BIOS loads into the first 16 DAC entries (6-bit values).
constexpr std::uint8_t ega_colours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

bool power_of_two_granularity(std::uint16_t g)
{
    // A power of two has a single bit set, so 64 & 63 is 0 while 48 & 47 is 32. Zero would pass
    // the bit test and is excluded by the lower bound.
    return g >= 1 && g <= 64 && (g & (g - 1)) == 0;
}

void build_controller_record()
{
    vbe_platform_record& p = vbe_platform;
    p.mode_list.clear();
    std::uint32_t largest = 0;
    for (const vbe_mode_config& m : p.config.modes) {
        p.mode_list.push_back(m.number);
        largest = std::max(largest, vbe_memory_rows * m.bytes_per_line);
    }
    // The terminator goes in even when there are no modes, so an empty list can only mean that the
    // record is not built yet, which ensure_controller_record relies on. It must also precede the
    // data() call below, because growing the vector may move its storage.
    p.mode_list.push_back(0xFFFF);
    p.largest_memory = largest;

    vbe_controller_info& info = p.controller;
    info = vbe_controller_info{};
    info.version = p.config.version;
    info.oem_string = p.config.oem_string.c_str();
    info.capabilities = p.config.capabilities;
    info.mode_list = p.mode_list.data();
    // Rounds up to whole 64 KB units: 640 * 2048 = 1310720 bytes give exactly 20, and one byte
    // more would give 21.
    info.total_memory = static_cast<std::uint16_t>((largest + 0xFFFF) / 0x10000);
    info.oem_software_rev = p.config.oem_software_rev;
    info.oem_vendor_name = p.config.oem_vendor_name.c_str();
    info.oem_product_name = p.config.oem_product_name.c_str();
    info.oem_product_rev = p.config.oem_product_rev.c_str();
}

// The card nobody configured is the default one: its record is built on first use.
void ensure_controller_record()
{
    if (vbe_platform.mode_list.empty())
        build_controller_record();
}

}  // namespace

// The result points into the stored configuration and is valid until the next vbe_configure. When
// two modes share a number, the first one wins.
const vbe_mode_config* vbe_find_mode_config(std::uint16_t mode)
{
    for (const vbe_mode_config& m : vbe_platform.config.modes)
        if (m.number == mode)
            return &m;
    return nullptr;
}

void vbe_configure(const vbe_config& config)
{
    // Every mode is checked before anything changes, so a throw leaves the previous card as it
    // was. The line limit also caps the memory of a mode at 8192 * 2048 bytes, which is 16 MB.
    for (const vbe_mode_config& m : config.modes) {
        if (!power_of_two_granularity(m.granularity_kb))
            throw std::invalid_argument("window granularity must be a power of two of 1 ... 64 KB");
        if (m.bytes_per_line == 0 || m.bytes_per_line > 8192)
            throw std::invalid_argument("bytes per line must be 1 ... 8192");
    }
    // The video memory mapping outlives a new configuration, its pages dropped (they read as
    // zero again): machines reset between runs, as the fuzz harnesses do for every input, then
    // neither map nor unmap it again.
    zero_pages memory = std::move(vbe_platform.memory);
    memory.clear();
    vbe_platform = vbe_platform_record{};
    vbe_platform.memory = std::move(memory);
    // Must be stored before the build below, which takes pointers into this copy; the caller's
    // object may then go away.
    vbe_platform.config = config;
    dpmi_memory.allocation_fails = config.dos_memory_fails;
    build_controller_record();
}

void vbe_platform_reset()
{
    vbe_configure(vbe_config{});
}

const vbe_counters& vbe_platform_counters()
{
    return vbe_platform.counters;
}

std::uint8_t* vbe_video_memory()
{
    return vbe_platform.memory.empty() ? nullptr : vbe_platform.memory.data();
}

std::uint32_t vbe_video_memory_size()
{
    return vbe_platform.memory_size;
}

// The call is counted even when no card is present, and the unnamed argument has no effect. The
// pointer refers to the global record, so a caller sees the video memory fields change when
// vbe_set_mode fills them in.
const vbe_controller_info* vbe_initialise(bool)
{
    ++vbe_platform.counters.initialise_calls;
    if (!vbe_platform.config.present)
        return nullptr;
    ensure_controller_record();
    return &vbe_platform.controller;
}

bool vbe_query_mode(std::uint16_t mode, vbe_mode_record& record)
{
    if (!vbe_platform.config.present || mode < 0x100)
        return false;
    // The number is not masked here as it is in vbe_set_mode, so 0x4101 does not find mode 0x101.
    const vbe_mode_config* m = vbe_find_mode_config(mode);
    if (m == nullptr || m->query_fails)
        return false;
    record = vbe_mode_record{};
    record.mode = m->number;
    record.attributes = m->attributes;
    record.x_resolution = m->x_resolution;
    record.y_resolution = m->y_resolution;
    record.bytes_per_line = m->bytes_per_line;
    record.bits_per_pixel = m->bits_per_pixel;
    const std::uint32_t page = std::uint32_t{m->bytes_per_line} * m->y_resolution;
    // Whole pages including the first: 1310720 / 307200 gives 4 for 640 x 480 at 8 bits. A height
    // of 0 makes page 0 and must not reach the division.
    record.max_pages = static_cast<std::uint16_t>(
        page == 0 ? 0 : (vbe_memory_rows * m->bytes_per_line) / page);
    return true;
}

int vbe_set_mode(std::uint16_t mode)
{
    vbe_platform_record& p = vbe_platform;
    if (!p.config.present)
        return 0;
    ensure_controller_record();
    const bool linear = (mode & vbe_linear_flag) != 0;
    const vbe_mode_config* m = vbe_find_mode_config(mode & 0x01FF);
    if (m == nullptr)
        return 0;
    // These refusals come before the video memory, the current mode and the mode counters are
    // touched, so the previous mode stays in force.
    if (linear && (p.config.linear_set_fails || (m->attributes & vbe_attr_linear) == 0))
        return 0;
    if (!linear && p.config.banked_set_fails)
        return 0;

    // The memory block is made once for the largest mode and only cleared afterwards, so that
    // an address handed out earlier never dangles.
    if (p.memory.size() < p.largest_memory) {
        if (!p.memory.allocate(p.largest_memory))
            return 0;
    } else {
        p.memory.clear();
    }
    p.memory_size = vbe_memory_rows * m->bytes_per_line;
    p.current = m;
    // Must be read before the next line overwrites bios_video.mode; vbe_restore_text_mode uses the
    // flag to decide whether to load the 8x8 font.
    p.fifty_lines_at_set = bios_video.mode == 3 && bios_video.text_rows == 50;
    bios_video.mode = m->number;
    p.counters.window_bank[0] = p.counters.window_bank[1] = 0;
    p.controller.video_memory = linear ? p.memory.data() : nullptr;
    p.controller.video_memory_size = p.memory_size;

    if (m->bits_per_pixel == 8) {
        std::memset(p.counters.dac, 0, sizeof p.counters.dac);
        // Copies 16 entries of 3 bytes, so entries 16 to 255 stay black. Modes of other depths
        // leave the DAC as it was.
        std::memcpy(p.counters.dac, ega_colours, sizeof ega_colours);
    }
    ++p.counters.mode_sets;
    p.counters.last_mode_set = mode;
    return 1;
}

void vbe_restore_text_mode()
{
    vbe_platform_record& p = vbe_platform;
    bios_set_video_mode(3);
    if (p.fifty_lines_at_set)
        bios_load_8x8_font();
    // From here on window calls have no effect and vbe_window_view returns null until the next
    // mode set, while the video memory itself stays allocated.
    p.current = nullptr;
    ++p.counters.text_restores;
}

void vbe_load_palette(int first, int count, const std::uint8_t* block, int)
{
    ++vbe_platform.counters.palette_loads;
    if (block == nullptr || first < 0)
        return;
    // Stops at the end of the DAC: first 250 with count 10 loads six entries. A count of zero or
    // less loads none.
    for (int k = 0; k < count && first + k < 256; ++k) {
        std::uint8_t* entry = vbe_platform.counters.dac[first + k];
        // The source order is the reverse of the DAC order: bytes 255, 128, 0 become red 0, green
        // 32, blue 63.
        entry[0] = block[4 * k + 2] >> 2;
        entry[1] = block[4 * k + 1] >> 2;
        entry[2] = block[4 * k] >> 2;
    }
}

bool vbe_controller_information(vbe_info_block& block)
{
    const vbe_platform_record& p = vbe_platform;
    if (!p.config.present)
        return false;
    // Strings and mode numbers are copied, so unlike the controller record the block outlives a
    // new configuration. Its mode list carries no 0xFFFF terminator.
    block = vbe_info_block{};
    std::memcpy(block.signature, "VESA", 4);
    block.version = p.config.version;
    block.oem_string = p.config.oem_string;
    block.capabilities = p.config.capabilities;
    for (const vbe_mode_config& m : p.config.modes)
        block.modes.push_back(m.number);
    block.total_memory = p.controller.total_memory;
    block.oem_software_rev = p.config.oem_software_rev;
    block.oem_vendor_name = p.config.oem_vendor_name;
    block.oem_product_name = p.config.oem_product_name;
    block.oem_product_rev = p.config.oem_product_rev;
    return true;
}
