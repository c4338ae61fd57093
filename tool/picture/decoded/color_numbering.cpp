// Colours numbered in order of first appearance.
#include "tool/picture/decoded/color_numbering.h"

namespace {

constexpr std::uint32_t slot_mask = 4 * color_numbering_most - 1;

// Fibonacci hashing: the top ten bits of the product spread neighbouring colours apart.
std::uint32_t first_slot(std::uint32_t key)
{
    return (key * 0x9E3779B1U) >> 22;
}

}  // namespace

int color_number(color_numbering& numbering, std::uint32_t key)
{
    // At most a quarter of the slots is taken, so the walk always meets an empty one.
    std::uint32_t slot = first_slot(key);
    for (; numbering.slots[slot] != 0; slot = (slot + 1) & slot_mask) {
        const int number = numbering.slots[slot] - 1;
        if (numbering.keys[number] == key)
            return number;
    }
    if (numbering.count == color_numbering_most)
        return -1;
    const int number = numbering.count++;
    numbering.keys[number] = key;
    numbering.slots[slot] = static_cast<std::uint16_t>(number + 1);
    return number;
}

void color_numbering_finish(const color_numbering& numbering, decoded_picture& picture)
{
    int final_number[color_numbering_most];
    for (int& number : final_number)
        number = -1;
    int next = 0;
    for (std::uint8_t& pixel : picture.pixels) {
        if (final_number[pixel] < 0)
            final_number[pixel] = next++;
        pixel = static_cast<std::uint8_t>(final_number[pixel]);
    }
    // The colours themselves, 8-bit samples shifted to the palette store's 6 bits; the one
    // colour of all fully transparent pixels (key 0) is black.
    for (std::uint8_t& component : picture.palette)
        component = 0;
    for (int i = 0; i < numbering.count; ++i) {
        if (final_number[i] < 0)
            continue;
        const std::uint32_t key = numbering.keys[i];
        std::uint8_t* entry = picture.palette + 3 * final_number[i];
        entry[0] = static_cast<std::uint8_t>((key & 0xFF) >> 2);
        entry[1] = static_cast<std::uint8_t>(((key >> 8) & 0xFF) >> 2);
        entry[2] = static_cast<std::uint8_t>(((key >> 16) & 0xFF) >> 2);
    }
}
