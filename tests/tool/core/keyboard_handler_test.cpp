// The GUI's keyboard handler: taking over and giving back vector 9, and the two key layouts.
#include <gtest/gtest.h>

#include "platform/interrupt_vectors.h"
#include "tool/core/keyboard_handler.h"
#include "tool/startup/tool_reset.h"

namespace {

// The handler state and the interrupt vectors are global, so they are reset before and after each
// test.
class keyboard_handler_test : public testing::Test {
protected:
    void SetUp() override { tool_reset_all(); }
    void TearDown() override { tool_reset_all(); }
};

// A key function whose address differs from the default one. Install is expected to replace it, so
// its return value plays no part.
int handled(int)
{
    return 1;
}

TEST_F(keyboard_handler_test, install_takes_vector_9_and_remove_gives_it_back)
{
    // Leftover state: install has to put the default function back in this slot and clear the key
    // state.
    keyboard_handler.key_functions[5] = handled;
    keyboard_handler.key_states[0x1E] = 1;
    keyboard_handler_install();
    const interrupt_handler ours = dos_get_vector(keyboard_interrupt);
    EXPECT_NE(ours, bios_keyboard_interrupt);
    EXPECT_EQ(keyboard_handler.key_functions[5], key_default_function);
    // The last slot shows that the filling reaches the end of the array.
    EXPECT_EQ(keyboard_handler.key_functions[key_function_count - 1], key_default_function);
    EXPECT_EQ(keyboard_handler.key_states[0x1E], 0);

    // A key still reaches the routine that held the vector before.
    raise_interrupt(keyboard_interrupt);
    EXPECT_EQ(interrupt_vectors.bios_keyboard_calls, 1);

    // A second install must not save the handler itself as the vector to give back.
    keyboard_handler_install();
    EXPECT_EQ(dos_get_vector(keyboard_interrupt), ours);
    keyboard_handler_remove();
    EXPECT_EQ(dos_get_vector(keyboard_interrupt), bios_keyboard_interrupt);
    EXPECT_FALSE(keyboard_handler.installed);

    // Removing again, or while another routine holds the vector, changes nothing.
    dos_set_vector(keyboard_interrupt, nullptr);
    // The handler is not installed at this point, so remove must leave the null vector alone
    // instead of writing the BIOS routine over it.
    keyboard_handler_remove();
    EXPECT_EQ(dos_get_vector(keyboard_interrupt), nullptr);
}

TEST_F(keyboard_handler_test, layouts_map_scan_codes_to_code_page_437_characters)
{
    struct {
        const key_table& table;
        int plane;
        int scan;
        // 0 stands for a key without a character, such as F1. Codes above 127, such as 0xE1, must
        // compare as positive numbers, which a signed 8-bit field could not give.
        int character;
    } const cases[] = {
        {german_key_table, KEY_PLAIN, 0x15, 'z'},   {german_key_table, KEY_PLAIN, 0x2C, 'y'},
        {german_key_table, KEY_PLAIN, 0x0C, 0xE1},  // ß
        {german_key_table, KEY_PLAIN, 0x27, 0x94},  // ö
        {german_key_table, KEY_SHIFT, 0x28, 0x8E},  // Ä
        {german_key_table, KEY_SHIFT, 0x04, 0x15},  // § over the 3
        {german_key_table, KEY_ALTGR, 0x10, '@'},   {german_key_table, KEY_ALTGR, 0x0C, '\\'},
        {german_key_table, KEY_CTRL, 0x15, 26},     // Ctrl+Z where the German Z is
        {german_key_table, KEY_PLAIN, 0x56, '<'},   {german_key_table, KEY_PLAIN, 0x53, ','},
        {us_key_table, KEY_PLAIN, 0x15, 'y'},       {us_key_table, KEY_PLAIN, 0x2C, 'z'},
        {us_key_table, KEY_PLAIN, 0x0C, '-'},       {us_key_table, KEY_SHIFT, 0x03, '@'},
        {us_key_table, KEY_SHIFT, 0x28, '"'},       {us_key_table, KEY_CTRL, 0x2C, 26},
        {us_key_table, KEY_CTRL, 0x1A, 0x1B},       {us_key_table, KEY_ALTGR, 0x10, 0},
        {us_key_table, KEY_PLAIN, 0x56, 0},         {us_key_table, KEY_PLAIN, 0x1C, '\r'},
        {us_key_table, KEY_CTRL, 0x1C, '\n'},       {us_key_table, KEY_PLAIN, 0x3B, 0},  // F1
    };
    for (const auto& c : cases) {
        // The table is addressed directly by plane and scan code, without a search. The key field
        // repeats both, with the plane in the high byte: plane 1 and scan code 0x15 give 0x115.
        const key_pair& pair = c.table[c.plane * key_scan_codes + c.scan];
        EXPECT_EQ(pair.key, c.plane << 8 | c.scan);
        EXPECT_EQ(pair.character, c.character) << c.plane << " " << c.scan;
    }
    for (const key_table* table : {&german_key_table, &us_key_table}) {
        EXPECT_EQ((*table)[key_table_pairs - 1].key, key_table_end);
        // Each pair must sit at the index its key describes, or the direct addressing used above
        // would pick the wrong one. The first pair of plane 1, at index key_scan_codes, has to
        // hold 0x100. The last pair is left out because it carries the end mark.
        for (int i = 0; i < key_table_pairs - 1; ++i)
            ASSERT_EQ((*table)[i].key, (i / key_scan_codes) << 8 | (i % key_scan_codes));
    }
}

TEST_F(keyboard_handler_test, keymap_selects_a_layout_and_other_values_keep_the_active_one)
{
    // The order matters: 2 is tried while the US layout is active and -1 while the German one is,
    // so a fallback to one fixed layout would fail one of the two checks.
    key_layout_select(1);
    EXPECT_EQ(keyboard_handler.active_keys, us_key_table);
    key_layout_select(2);
    EXPECT_EQ(keyboard_handler.active_keys, us_key_table);
    key_layout_select(0);
    EXPECT_EQ(keyboard_handler.active_keys, german_key_table);
    key_layout_select(-1);
    EXPECT_EQ(keyboard_handler.active_keys, german_key_table);
}

}  // namespace
