// The two built-in keyboard layouts of the GUI's keyboard handler, German and US.
//
// A layout is 513 pairs of 16-bit values: four planes of the 128 scan codes of set 1 (plain,
// with Shift, with AltGr, with Ctrl), then an end pair. Pair plane * 128 + scan code holds
// {plane << 8 | scan code, the code page 437 character that key gives, or 0 for none}; the end
// pair is {0xFFFF, 0}. Keys without a character (Shift, Alt, F1 ... F12, the cursor block) give 0,
// so the dispatcher sees them by scan code only.
#pragma once

#include <array>
#include <cstdint>

struct key_pair {
    std::uint16_t key = 0;        // plane << 8 | scan code
    std::uint16_t character = 0;  // code page 437, 0 for none
    friend constexpr bool operator==(const key_pair&, const key_pair&) = default;
};

inline constexpr int key_scan_codes = 128;
inline constexpr int key_planes = 4;
inline constexpr int key_table_pairs = key_planes * key_scan_codes + 1;
inline constexpr std::uint16_t key_table_end = 0xFFFF;

enum key_plane : int { KEY_PLAIN = 0, KEY_SHIFT = 1, KEY_ALTGR = 2, KEY_CTRL = 3 };

static_assert(sizeof(key_pair) == 4);

using key_table = std::array<key_pair, key_table_pairs>;
static_assert(sizeof(key_table) == 2052);

extern const key_table german_key_table;
extern const key_table us_key_table;
