// The border of a picture of rows of pixels: its top and bottom rows and left and right columns.
#pragma once

#include <cstddef>

// Calls visit(i) for the index i (row * width + column) of every border pixel of a width x
// height picture, each once: the top row from the left, then the left and right pixels of
// every further row from the top, then the rest of the bottom row from the left. A picture of
// one or two rows or columns is all border; nothing for a size below 1.
template <class Visit>
void for_each_border_index(int width, int height, Visit&& visit)
{
    if (width <= 0 || height <= 0)
        return;
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x; };
    for (int x = 0; x < width; ++x)
        visit(at(x, 0));
    for (int y = 1; y < height; ++y) {
        visit(at(0, y));
        if (width > 1)
            visit(at(width - 1, y));
    }
    if (height > 1)
        for (int x = 1; x + 1 < width; ++x)
            visit(at(x, height - 1));
}
