// The emulated interrupt vector table.
#include <gtest/gtest.h>

#include "platform/interrupt_vectors.h"
#include "tool/startup/tool_reset.h"

namespace {

// Follows the keyboard vector from the BIOS routine to an installed one and back through a reset,
// with numbers outside the table tried in between. Two counters, own_calls here and
// bios_keyboard_calls in the table, tell which routine an interrupt reached.
int own_calls = 0;
void own_routine()
{
    ++own_calls;
}

TEST(interrupt_vectors, hold_their_routines_until_the_reset_brings_the_bios_back)
{
    tool_reset_all();
    EXPECT_EQ(dos_get_vector(keyboard_interrupt), bios_keyboard_interrupt);
    for (int number = 0; number < interrupt_vector_count; ++number)
        ASSERT_NE(dos_get_vector(number), nullptr) << number;

    own_calls = 0;
    dos_set_vector(keyboard_interrupt, own_routine);
    raise_interrupt(keyboard_interrupt);
    EXPECT_EQ(own_calls, 1);
    EXPECT_EQ(interrupt_vectors.bios_keyboard_calls, 0);

    // Numbers outside the table read as empty and are not written.
    EXPECT_EQ(dos_get_vector(-1), nullptr);
    // The count itself is the first number past the end, as valid numbers run from 0 to count - 1.
    EXPECT_EQ(dos_get_vector(interrupt_vector_count), nullptr);
    dos_set_vector(interrupt_vector_count, own_routine);
    raise_interrupt(interrupt_vector_count);
    EXPECT_EQ(own_calls, 1);

    tool_reset_all();
    EXPECT_EQ(dos_get_vector(keyboard_interrupt), bios_keyboard_interrupt);
    raise_interrupt(keyboard_interrupt);
    EXPECT_EQ(interrupt_vectors.bios_keyboard_calls, 1);
}

}  // namespace
