// The clipping area's memory: made for each mode set, given back when text mode returns.
#pragma once

#include <cstdint>

// Replaces clip_area by size bytes of the value 0 (clip_area_size = size). Returns false without
// memory, clip_area then empty.
[[nodiscard]] bool clip_area_allocate(std::uint32_t size);

// Gives clip_area back and empties it; nothing happens while it is empty.
void clip_area_free();
