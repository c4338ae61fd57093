// Conventional (real-mode addressable) memory blocks from the DPMI host.
#pragma once

#include <cstddef>
#include <cstdint>

struct dpmi_memory_record {
    bool allocation_fails = false;  // the host has no conventional memory left
    int blocks_held = 0;            // blocks allocated and not yet freed
};

extern dpmi_memory_record dpmi_memory;

void dpmi_memory_reset();

// Returns a zero-filled block of bytes, or null when the host has none.
std::uint8_t* dpmi_allocate_dos_memory(std::size_t bytes);
// Frees a block of dpmi_allocate_dos_memory; null is ignored.
void dpmi_free_dos_memory(std::uint8_t* block);
