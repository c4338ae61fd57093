// Colours numbered from the border's most frequent one, then in order of first appearance.
#include "tool/picture/decoded/color_numbering.h"

#include "tool/picture/decoded/picture_border.h"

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
    // The order of first appearance of each provisional number.
    int rank[color_numbering_most];
    for (int& r : rank)
        r = -1;
    int ranked = 0;
    for (const std::uint8_t pixel : picture.pixels)
        if (rank[pixel] < 0)
            rank[pixel] = ranked++;

    // The border's pixel counts.
    std::uint32_t border[color_numbering_most] = {};
    const std::uint8_t* pixels = picture.pixels.data();
    for_each_border_index(picture.width, picture.rows, [&](std::size_t i) { ++border[pixels[i]]; });
    int first = -1;
    for (int n = 0; n < color_numbering_most; ++n)
        if (rank[n] >= 0 && (first < 0 || border[n] > border[first] ||
                             (border[n] == border[first] && rank[n] < rank[first])))
            first = n;

    int final_number[color_numbering_most];
    for (int n = 0; n < color_numbering_most; ++n)
        final_number[n] = rank[n] < 0 ? -1 : rank[n] < rank[first] ? rank[n] + 1 : rank[n];
    if (first >= 0)
        final_number[first] = 0;
    for (std::uint8_t& pixel : picture.pixels)
        pixel = static_cast<std::uint8_t>(final_number[pixel]);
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
