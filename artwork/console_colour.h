// Console colours that look right: the perceptually nearest of the console's 128 colours,
// greys kept grey, a row's mean colour and a foreground kept visible on its background.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "artwork/colour_difference.h"
#include "artwork/rgba_picture.h"

inline constexpr int console_palette_entries = 128;

// Entry i: red, green, blue of console colour value 2 i (hue in the high nibble).
using console_rgb_palette = std::array<std::array<std::uint8_t, 3>, console_palette_entries>;

// A palette with the CIELAB of each entry, made once per palette.
struct console_lab_palette {
    std::array<rgb_colour, console_palette_entries> rgb{};
    std::array<lab_colour, console_palette_entries> lab{};
};

console_lab_palette make_console_lab_palette(const console_rgb_palette& palette);

// A source colour of chroma C*ab below this is neutral and maps to a hue-0 entry (0 ... 7).
inline constexpr double neutral_chroma_most = 5.0;

// Hue 0: entries 0 ... 7, the greys from black to white.
inline constexpr int grey_entries = 8;

// The entry (0 ... 127) nearest to colour by CIEDE2000; for a neutral colour the nearest of
// entries 0 ... 7. Ties: the lowest entry.
int nearest_console_entry(const console_lab_palette& palette, rgb_colour colour);

// The console colour value of an entry: 2 x entry.
constexpr std::uint8_t console_value(int entry) { return static_cast<std::uint8_t>(2 * entry); }

// The mean of pixels' colours in linear light, each weighted by its alpha; no colour when
// every pixel is fully transparent (or there is none).
std::optional<rgb_colour> mean_colour(std::span<const rgba_pixel> pixels);

// Two console colours closer than this (CIEDE2000) are too alike to tell apart on a row.
inline constexpr double visible_difference_least = 10.0;

// A foreground entry moved off its background differs from it by at least this much in L*.
inline constexpr double visible_lightness_apart = 20.0;

// The foreground entry that stays visible on background_entry: foreground_entry when the two
// differ by visible_difference_least or more, else the entry nearest to source (the colour the
// foreground stands for; greys keep to hue 0) among those whose L* differs from the
// background's by visible_lightness_apart or more.
// Entries are 0 ... 127.
int visible_foreground_entry(const console_lab_palette& palette, int foreground_entry, int background_entry,
                             rgb_colour source);
