// The VGA input status register (port 0x3DA): bit 3 is set during the vertical retrace.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t vga_input_status_port = 0x3DA;
inline constexpr std::uint8_t vga_retrace_bit = 0x08;

// The emulated beam: display_reads reads with bit 3 clear, then retrace_reads with it set.
struct vga_ports_record {
    int display_reads = 8;
    int retrace_reads = 2;
    int phase = 0;  // reads done within the current frame
    int reads = 0;  // all reads of the status register
};

extern vga_ports_record vga_ports;

// Back to the start of a displayed frame with the default timing.
void vga_ports_reset();

// Reads a port; only 0x3DA answers, every other port reads 0xFF.
std::uint8_t port_in(std::uint16_t port);
