// The emulated VGA input status register: the beam runs one step per read.
#include "platform/vga_ports.h"

vga_ports_record vga_ports;

void vga_ports_reset()
{
    vga_ports = vga_ports_record{};
}

std::uint8_t port_in(std::uint16_t port)
{
    if (port != vga_input_status_port)
        return 0xFF;
    vga_ports_record& v = vga_ports;
    const int display = v.display_reads > 0 ? v.display_reads : 1;
    const int retrace = v.retrace_reads > 0 ? v.retrace_reads : 1;
    if (v.phase < 0 || v.phase >= display + retrace)
        v.phase = 0;
    const bool in_retrace = v.phase >= display;
    v.phase = (v.phase + 1) % (display + retrace);
    ++v.reads;
    // Bit 0 (display disabled) is set together with the retrace bit.
    return in_retrace ? static_cast<std::uint8_t>(vga_retrace_bit | 0x01) : std::uint8_t{0};
}
