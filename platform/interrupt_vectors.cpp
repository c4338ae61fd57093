// The emulated interrupt vector table.
#include "platform/interrupt_vectors.h"

interrupt_vectors_record interrupt_vectors;

namespace {

// Every vector without a routine of its own returns at once, as an IRET in the BIOS would.
void bios_return()
{
}

bool valid(int number)
{
    return number >= 0 && number < interrupt_vector_count;
}

// The table as the machine starts: filled before main, so a vector is never empty.
struct start_table {
    start_table() { interrupt_vectors_reset(); }
} const start;

}  // namespace

void interrupt_vectors_reset()
{
    interrupt_vectors = interrupt_vectors_record{};
    for (interrupt_handler& vector : interrupt_vectors.vectors)
        vector = bios_return;
    interrupt_vectors.vectors[keyboard_interrupt] = bios_keyboard_interrupt;
}

void bios_keyboard_interrupt()
{
    ++interrupt_vectors.bios_keyboard_calls;
}

interrupt_handler dos_get_vector(int number)
{
    return valid(number) ? interrupt_vectors.vectors[number] : nullptr;
}

void dos_set_vector(int number, interrupt_handler handler)
{
    if (valid(number))
        interrupt_vectors.vectors[number] = handler;
}

void raise_interrupt(int number)
{
    if (const interrupt_handler handler = dos_get_vector(number))
        handler();
}
