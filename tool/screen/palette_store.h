// The toolkit's copy of the 256-colour palette (6-bit components) and its loading into the DAC.
#pragma once

#include <cstdint>

inline constexpr int palette_entries = 256;

// 256 entries of red, green, blue, each 0..63; entry i at bytes 3i ... 3i + 2.
extern std::uint8_t palette_store[palette_entries * 3];
// The same palette as the VBE layer takes it: blue, green, red, unused, each component << 2.
extern std::uint8_t dac_buffer[palette_entries * 4];

// The part of entries start ... start + count - 1 that exists: moves start to its first entry
// and returns how many entries it holds (0 when none).
int clip_palette_range(int& start, int count);

// Puts both tables back to all zero (tests).
void palette_store_reset();

// Copies count triples from rgb into the store from entry start on and reloads all 256 DAC
// entries; returns 0 and sets last_error to 0. Triples beyond entry 255 are dropped.
int set_palette_range(int start, int count, const std::uint8_t* rgb);
// Copies count triples from entry start on into buffer (nothing for a null buffer); returns 0
// and sets last_error to 0. Places beyond entry 255 are left as they are.
int get_palette_range(int start, int count, std::uint8_t* buffer);
// Stores one triple and reloads all 256 DAC entries; an index outside 0..255 is ignored.
void set_palette_entry(int index, int r, int g, int b);
// Reads one triple; returns 0 and sets last_error to 0 (0, 0, 0 for an index outside 0..255).
int get_palette_entry(int index, int& r, int& g, int& b);
// Fills the whole store from a 256-entry block in dac_buffer form; the DAC is not touched.
void take_dac_palette(const std::uint8_t* block);
// As take_dac_palette, then loads the block itself into the DAC.
void load_dac_palette(const std::uint8_t* block);
// Waits for the start of a vertical retrace; returns the last input status value read.
std::uint8_t wait_retrace();
