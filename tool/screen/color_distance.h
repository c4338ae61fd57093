// Colour distances: rating the entries of a palette range against a wanted colour, and the
// nearest entry by that rating. Colours are triples of 6-bit components (0 ... 63).
#pragma once

#include <cstddef>
#include <cstdint>

// Entries of the palettes rated here; palette holds them as red, green, blue bytes.
inline constexpr int color_distance_entries = 256;

// Module state: a test hook beside pcx_status, which the searches report through.
struct color_distance_state_record {
    // Allocator of the rating arrays; null means std::malloc.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern color_distance_state_record color_distance_state;

// Puts the module back to its initial state (tests).
void color_distance_reset();

// Rates every entry start ... end of palette (256 entries of 3 bytes) against (r, g, b); two
// components that differ by less than tolerance count as equal. Components are taken modulo
// 256. Returns an array of end + 1 ints allocated with std::malloc, which the caller gives
// back with std::free: element i (start <= i <= end) is the rating of entry i, elements below
// start are not set. Returns null with pcx_status 1 for a bad range (start < 0, end > 255 or
// end < start) or 300 GENERIC_MEMORY_NOT_AVAILABLE when the array cannot be allocated, each
// after printing its two lines to standard output.
[[nodiscard]] int* get_distances_of_colors(int r, int g, int b, const std::uint8_t* palette,
                                           int start, int end, int tolerance);

// Returns the entry of start ... end with the lowest rating against (r, g, b), the lowest
// index among equal ratings; 0 when get_distances_of_colors refuses (pcx_status 1 or 300).
[[nodiscard]] std::uint8_t nearest_palette_index(int r, int g, int b, const std::uint8_t* palette,
                                                 int start, int end, int tolerance);
