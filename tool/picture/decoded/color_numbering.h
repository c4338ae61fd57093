// Colours numbered, at most 256: the palette indices of pictures that carry their colours in
// every pixel (truecolour and greyscale PNG, 24- and 32-bit PCX). The most frequent colour of
// the picture's border is 0 (the default background), the others follow in order of first
// appearance.
#pragma once

#include <cstdint>

#include "tool/picture/decoded/decoded_picture.h"

inline constexpr int color_numbering_most = 256;

// A colour is a key of red, green, blue and alpha (8 bits each, red in the lowest byte); every
// fully transparent pixel has the key 0, so that all of them count as one colour.
struct color_numbering {
    std::uint32_t keys[color_numbering_most] = {};
    int count = 0;
    // Open addressing over four times as many slots as colours: slot value = number + 1, 0 = empty.
    std::uint16_t slots[4 * color_numbering_most] = {};
};

// The key of a pixel; alpha 0 gives 0 whatever the colour.
constexpr std::uint32_t color_key(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return a == 0 ? 0 : (r | g << 8 | b << 16 | a << 24);
}

// Returns the number of the colour (0 ... 255), giving the next number to a new one; -1 when it
// would be the 257th colour.
int color_number(color_numbering& numbering, std::uint32_t key);

// Renumbers the picture's pixels: the colour that most pixels of the border (the top and bottom
// rows, the left and right columns, each pixel once) have is 0 (a tie: the one that appears
// first), every further colour takes the next number where it first appears, row by row from
// the top left (interlaced pictures arrive pass by pass, in another order). Fills the palette
// from the keys.
void color_numbering_finish(const color_numbering& numbering, decoded_picture& picture);
