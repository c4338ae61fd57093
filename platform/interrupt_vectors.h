// The emulated interrupt vector table (DOS interrupt 21h, functions 25h and 35h): 256 entries,
// each the address of the routine that runs when that interrupt is raised.
#pragma once

#include <array>

inline constexpr int interrupt_vector_count = 256;
inline constexpr int keyboard_interrupt = 9;  // IRQ 1, raised for every key press and release

using interrupt_handler = void (*)();

// What every vector without a routine of its own holds: returns at once, as an IRET in the
// BIOS would.
void bios_interrupt_return();
// The BIOS keyboard routine that vector 9 holds at start; it only counts its calls.
void bios_keyboard_interrupt();

// Returns the table as the machine starts: every vector holds its BIOS routine.
constexpr std::array<interrupt_handler, interrupt_vector_count> bios_vectors()
{
    std::array<interrupt_handler, interrupt_vector_count> vectors{};
    vectors.fill(bios_interrupt_return);
    vectors[keyboard_interrupt] = bios_keyboard_interrupt;
    return vectors;
}

struct interrupt_vectors_record {
    std::array<interrupt_handler, interrupt_vector_count> vectors = bios_vectors();
    int bios_keyboard_calls = 0;  // times the BIOS keyboard routine ran (tests read it)
};

extern interrupt_vectors_record interrupt_vectors;

// Back to the machine's start: every vector holds its BIOS routine, the counter is 0.
void interrupt_vectors_reset();

// Function 35h: returns the routine of vector number (null outside 0 ... 255).
interrupt_handler dos_get_vector(int number);
// Function 25h: makes handler the routine of vector number (ignored outside 0 ... 255).
void dos_set_vector(int number, interrupt_handler handler);
// Raises interrupt number as the hardware would: runs its routine, if any.
void raise_interrupt(int number);
