// Conventional-memory blocks of the emulated DPMI host, taken from the heap.
#include "platform/dpmi_memory.h"

#include <new>

// Hands out zero-filled heap blocks as conventional memory and counts those still held in one
// global record, whose failure switch vbe_configure also sets so that allocation can be made to
// fail on demand.
dpmi_memory_record dpmi_memory;

void dpmi_memory_reset()
{
    dpmi_memory = dpmi_memory_record{};
}

std::uint8_t* dpmi_allocate_dos_memory(std::size_t bytes)
{
    if (dpmi_memory.allocation_fails || bytes == 0 || bytes > 0xFFFF0)
        return nullptr;
    std::uint8_t* block = new (std::nothrow) std::uint8_t[bytes]();
    if (block != nullptr)
        ++dpmi_memory.blocks_held;
    return block;
}

void dpmi_free_dos_memory(std::uint8_t* block)
{
    if (block == nullptr)
        return;
    delete[] block;
    --dpmi_memory.blocks_held;
}
