// The emulated interrupt vector table.
#include "platform/interrupt_vectors.h"

// Constant-initialized: the table holds the BIOS routines before any code runs.
constinit interrupt_vectors_record interrupt_vectors;

namespace {

bool valid(int number)
{
    return number >= 0 && number < interrupt_vector_count;
}

}  // namespace

void interrupt_vectors_reset()
{
    interrupt_vectors = interrupt_vectors_record{};
}

void bios_interrupt_return()
{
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
