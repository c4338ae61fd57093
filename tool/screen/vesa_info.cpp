// The VBE information printers of the system-information display.
#include <cstdint>

#include "platform/dpmi_memory.h"
#include "platform/vbe_bios.h"
#include "platform/vbe_layer.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Prints the controller's VBE data and the data of one mode as plain text, at output level 0.
// vesa_info fetches a controller block into a local and prints it directly. vesa_mode_info prints
// one mode twice from independent sources: first the raw BIOS block, decoded and passed to
// print_mode_info_block, then the record of the VBE layer, passed to print_mode_record. Flag bits
// become text through choose, which picks one of two ready-made lines. The mode printer also reads
// tool_state.vbe_info, so its VBE 2.0 part appears only after a successful detection, whereas
// vesa_info relies on the version in its own block.
const char* choose(bool bit, const char* set, const char* clear)
{
    return bit ? set : clear;
}

// The result is a string literal for any input, so it can go straight to %s and needs no freeing.
// Models from 6 up take the default text.
const char* memory_model_name(std::uint8_t model)
{
    switch (model) {
    case 0: return "Textmode";
    case 1: return "CGA-format";
    case 2: return "Hercules-Format";
    case 3: return "EGA/VGA format for 16 colors";
    case 4: return "packed format with 2 pixels, 4 bit per byte";
    case 5: return "EGA/VGA format for 256 colors";
    default: return "unkown format";
    }
}

// The three bits are tested independently, so read and write lines appear even for a window that
// is not available. Attributes 0x05 with number 1 give: available, read not possible, write
// possible.
void print_window_attributes(std::uint8_t attributes, int number)
{
    if (attributes & 0x01)
        t_printf(0, "\n   Window %i is available", number);
    else
        t_printf(0, "\n   Window %i is not available", number);
    if (attributes & 0x02)
        t_printf(0, "\n   Read is possible on window %i", number);
    else
        t_printf(0, "\n   Read is not possible on window %i", number);
    if (attributes & 0x04)
        t_printf(0, "\n   Write is possible on window %i", number);
    else
        t_printf(0, "\n   Write is not possible on window %i", number);
}

// Expects a block that is already decoded; mode itself serves just the headings.
void print_mode_info_block(std::uint16_t mode, const vbe_mode_info_block& m)
{
    t_printf(0, "\nVESA Information for Mode $%x", mode);
    t_printf(0, "\n------------------------------");
    // Each masked value below turns into a bool when passed to choose, so any nonzero result
    // counts as set: a = 0x001B & 0x10 is 16 and selects the graphical text.
    const std::uint16_t a = m.mode_attributes;
    // The chosen text goes through %s instead of being the format itself, so a percent sign added
    // to one of these texts would print as it stands.
    t_printf(0, "%s", choose(a & 0x01, "\n   Mode is OK for monitor", "\n   Modus is not OK for monitor"));
    t_printf(0, "%s", choose(a & 0x02, "\n   Optional information are available",
                       "\n   No optional information available"));
    t_printf(0, "%s", choose(a & 0x04, "\n   BIOS textfunctions are supported",
                       "\n   BIOS textfunctions are not supported"));
    t_printf(0, "%s", choose(a & 0x08, "\n   Is a color mode", "\n   Is a monochrome mode"));
    t_printf(0, "%s", choose(a & 0x10, "\n   Is a graphical mode", "\n   Is text mode"));
    // The block's windows A and B are shown to the user as 1 and 2, here and in the segment lines
    // further down.
    print_window_attributes(m.win_a_attributes, 1);
    print_window_attributes(m.win_b_attributes, 2);
    // The window function is a real-mode far pointer in two halves. It counts as absent only when
    // both are 0, since an offset of 0 in a nonzero segment is a valid address.
    t_printf(0, "%s", choose(m.win_func_offset != 0 || m.win_func_segment != 0,
                       "\n   Window function available", "\n   Window function not available"));

    t_printf(0, "\n   Window granularity in k.........: %i", m.win_granularity);
    t_printf(0, "\n   Window size in k................: %i", m.win_size);
    // Segments are printed in hexadecimal, unlike the sizes around them, which are decimal.
    t_printf(0, "\n   Window 1 segment................: %X", m.win_a_segment);
    t_printf(0, "\n   Window 2 segment................: %X", m.win_b_segment);
    t_printf(0, "\n   Bytes per scanline..............: %i", m.bytes_per_scan_line);
    t_printf(0, "\n   Horizontal resolution...........: %i", m.x_resolution);
    t_printf(0, "\n   Vertical resolution.............: %i", m.y_resolution);
    t_printf(0, "\n   Character cell width............: %i", m.x_char_size);
    t_printf(0, "\n   Character cell height...........: %i", m.y_char_size);
    t_printf(0, "\n   Number of memory planes.........: %i", m.number_of_planes);
    t_printf(0, "\n   Bits per pixel..................: %i", m.bits_per_pixel);
    t_printf(0, "\n   Number of CGA style banks.......: %i", m.number_of_banks);
    t_printf(0, "\n   Memory model type...............: %s", memory_model_name(m.memory_model));
    t_printf(0, "\n   Size of CGA style banks.........: %i", m.bank_size);
    t_printf(0, "\n   Number of images pages..........: %i", m.number_of_image_pages);
    t_printf(0, "\n   Size of direct color red mask...: %i", m.red_mask_size);
    t_printf(0, "\n   Bit posn of lsb of red mask.....: %i", m.red_field_position);
    t_printf(0, "\n   Size of direct color green mask.: %i", m.green_mask_size);
    t_printf(0, "\n   Bit posn of lsb of green mask...: %i", m.green_field_position);
    t_printf(0, "\n   Size of direct color blue mask..: %i", m.blue_mask_size);
    t_printf(0, "\n   Bit posn of lsb of blue mask....: %i", m.blue_field_position);
    t_printf(0, "\n   Direct color mode attributes....: %X", m.direct_color_mode_info);

    // The major version is the high byte: 0x0102 gives 1 and skips this part, 0x0200 gives 2 and
    // prints it. The null test comes first because vbe_info stays null until vesa_check has found
    // a VBE.
    if (tool_state.vbe_info != nullptr && (tool_state.vbe_info->version >> 8) > 1) {
        t_printf(0, "\n\nVESA 2.0 extension Information for Mode $%x", mode);
        t_printf(0, "\n--------------------------------------------");
        // The cast makes the argument's type match %lX, which a variable argument list does not do
        // by itself.
        t_printf(0, "\n   Physical address linear buffer..: %lX",
                 static_cast<unsigned long>(m.phys_base_ptr));
        t_printf(0, "\n   Pointer to start offscreen mem..: %lX",
                 static_cast<unsigned long>(m.off_screen_mem_offset));
        t_printf(0, "\n   Offscreen memory in 1K's........: %i", m.off_screen_mem_size);
    }
}

// One row of a flag table: the mask to test and the line to print for either state.
struct attribute_text {
    std::uint16_t bit;
    const char* set;
    const char* clear;
};

// Rows print in table order, so a new flag needs just a row here. The texts need not be a plain
// yes and no: for 0x0100 the clear state has its own statement, "Mode is a VGA mode".
constexpr attribute_text mode_record_attributes[] = {
    {0x0001, "\n   Mode supports multi buffering", "\n   Mode does not support multi buffering"},
    {0x0002, "\n   Mode supports virtual scrolling", "\n   Mode does not support virtual scrolling"},
    {0x0004, "\n   Mode supports banked framebuffer", "\n   Mode does not support banked framebuffer"},
    {0x0008, "\n   Mode supports linear framebuffer", "\n   Mode does not support linear framebuffer"},
    {0x0010, "\n   Mode supports 2D acceleration", "\n   Mode does not support 2D acceleration"},
    {0x0020, "\n   Mode uses dual buffers", "\n   Mode does not use dual buffers"},
    {0x0040, "\n   Mode supports a hardware cursor", "\n   Mode does not support a hardware cursor"},
    {0x0080, "\n   Mode uses an 8 bit palette DAC", "\n   Mode does not use an 8 bit palette DAC"},
    {0x0100, "\n   Mode is a NonVGA mode", "\n   Mode is a VGA mode"},
    {0x8000, "\n   Flags info is for a VBE mode", "\n   Flags info is not for a VBE mode"},
};

// Shows the requested number next to the one stored in the record, so a difference between the two
// is visible.
void print_mode_record(std::uint16_t mode, const vbe_mode_record& r)
{
    t_printf(0, "\n\nSVGALIB Information for Mode $%x (VBE:$%x)", mode, r.mode);
    t_printf(0, "\n--------------------------------------------");
    // Prints exactly one line per row. Attributes 0x000C, for example, report banked and linear
    // framebuffer support as present and the other eight features in their clear wording.
    for (const attribute_text& a : mode_record_attributes)
        t_printf(0, "%s", choose(r.attributes & a.bit, a.set, a.clear));
    t_printf(0, "\n   Bytes per horizontal scan line..: %i", r.bytes_per_line);
    t_printf(0, "\n   Horizontal resolution in pixels.: %i", r.x_resolution);
    t_printf(0, "\n   Vertical resolution in pixels...: %i", r.y_resolution);
    t_printf(0, "\n   Bits per pixel..................: %i", r.bits_per_pixel);
    t_printf(0, "\n   Total number of available pages.: %i", r.max_pages);
    t_printf(0, "\n   Size of direct color red mask...: %i", r.red_mask_size);
    t_printf(0, "\n   Bit posn of lsb of red mask.....: %i", r.red_field_position);
    t_printf(0, "\n   Size of direct color green mask.: %i", r.green_mask_size);
    t_printf(0, "\n   Bit posn of lsb of green mask...: %i", r.green_field_position);
    t_printf(0, "\n   Size of direct color blue mask..: %i", r.blue_mask_size);
    t_printf(0, "\n   Bit posn of lsb of blue mask....: %i", r.blue_field_position);
}

}  // namespace

// Without an answering VBE nothing is printed: there is no block to show.
int vesa_info()
{
    vbe_info_block info;
    if (!vbe_controller_information(info))
        return 0;
    t_printf(0, "\n\nVESA information");
    t_printf(0, "\n----------------");
    // The signature is printed character by character, so it needs no terminating zero.
    t_printf(0, "\nSignature      : %c%c%c%c\n", info.signature[0], info.signature[1],
             info.signature[2], info.signature[3]);
    // The version holds major and minor in its high and low byte: 0x0102 is 258, and 258 / 256 and
    // 258 % 256 print as 1.2.
    t_printf(0, "Versionnumber  : %i.%i\n", info.version / 256, info.version % 256);
    t_printf(0, "OEMString      : %s\n", info.oem_string.c_str());
    t_printf(0, "Capabilities   : %x\n", static_cast<unsigned>(info.capabilities));
    t_printf(0, "that means     :\n");
    t_printf(0, "%s", choose(info.capabilities & 0x01, "                 DAC width is switchable to 8 bit\n",
                             "                 DAC width is not switchable to 8 bit\n"));
    t_printf(0, "%s", choose(info.capabilities & 0x02, "                 Controller is non-VGA\n",
                             "                 Controller is VGA\n"));
    t_printf(0, "%s", choose(info.capabilities & 0x04, "                 Programmed DAC with blank bit\n",
                             "                 NOT!: Programmed DAC with blank bit (whatever that means)\n"));
    // VBE counts memory in blocks of 64K, so the number shown is in K: 32 blocks print as 2048.
    t_printf(0, "Memory         : %i\n", info.total_memory * 64);
    t_printf(0, "Modes          :");
    for (std::size_t k = 0; k < info.modes.size(); ++k) {
        // Ten modes go on a line. With 12 modes, index 0 follows the label, 1 to 9 follow with
        // commas, index 10 opens an indented second line without a comma, and 11 continues it. An
        // empty list leaves the label alone.
        if (k == 0)
            t_printf(0, " %x", info.modes[k]);
        else if (k % 10 == 0)
            t_printf(0, "\n                 %x", info.modes[k]);
        else
            t_printf(0, ", %x", info.modes[k]);
    }
    // Tests the version of the block just read, so this part does not depend on an earlier
    // vesa_check.
    if ((info.version >> 8) > 1) {
        t_printf(0, "\n\nVESA 2.0 extension Information");
        t_printf(0, "\n------------------------------");
        t_printf(0, "\nSoftware rev.  : %i.%i", info.oem_software_rev / 256, info.oem_software_rev % 256);
        t_printf(0, "\nVendor Name    : %s", info.oem_vendor_name.c_str());
        t_printf(0, "\nProduct Name   : %s", info.oem_product_name.c_str());
        t_printf(0, "\nProduct rev.   : %s", info.oem_product_rev.c_str());
    }
    t_printf(0, "\n");
    return 0;
}

int vesa_mode_info(std::uint16_t mode)
{
    // 256 bytes is the size VBE defines for a mode information block. The memory belongs to this
    // function until it is released below.
    std::uint8_t* block = dpmi_allocate_dos_memory(256);
    if (block == nullptr)
        tool_exit(VESA_NO_DOS_MEMORY);
    // A refused mode prints a message instead of the block, but control still reaches the release
    // and the second query.
    if (vbe_bios_mode_info(mode, block) != vbe_ok)
        t_printf(0, "vesa-init - Couldn't get VESA Info on Mode!");
    else
        print_mode_info_block(mode, vbe_decode_mode_info(block));
    // The block can go now, as the second query fills a record of its own.
    dpmi_free_dos_memory(block);

    vbe_mode_record record;
    // A mode unknown to the VBE layer adds no text here, so the output may consist of the BIOS
    // part alone.
    if (vbe_query_mode(mode, record))
        print_mode_record(mode, record);
    // Both query outcomes end with 0 here and as the result; a failed query shows in the printed
    // text only.
    tool_state.last_error = 0;
    return 0;
}
