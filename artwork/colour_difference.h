// Colour science of the artwork stage: sRGB and linear light, CIELAB (D65), the CIEDE2000
// difference and the luminance that decides brightness.
#pragma once

#include <cstdint>

#include "artwork/rgba_picture.h"

struct rgb_colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const rgb_colour&, const rgb_colour&) = default;
};

struct lab_colour {
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};

struct linear_colour {
    double r = 0.0;  // 0 ... 1
    double g = 0.0;
    double b = 0.0;
};

// The linear-light value 0 ... 1 of an sRGB value 0 ... 1 (the IEC 61966-2-1 curve).
double srgb_value_to_linear(double v);

// The linear-light value 0 ... 1 of an 8-bit sRGB component (the IEC 61966-2-1 curve).
double srgb_to_linear(std::uint8_t v);

// The 8-bit sRGB component of a linear-light value, rounded; values outside 0 ... 1 are clamped.
std::uint8_t linear_to_srgb(double v);

linear_colour linear_from_srgb(rgb_colour c);
rgb_colour srgb_from_linear(const linear_colour& c);

// CIELAB of an sRGB colour, white point D65 (the sRGB white), L 0 ... 100.
lab_colour lab_from_srgb(rgb_colour c);

// The CIEDE2000 difference of two CIELAB colours, kL = kC = kH = 1.
double ciede2000(const lab_colour& one, const lab_colour& two);

// The chroma C*ab of a CIELAB colour.
double lab_chroma(const lab_colour& c);

// The luminance 0 ... 255 that brightness decisions use: Rec. 601 luma on the sRGB values
// (0.299 R + 0.587 G + 0.114 B), in 16-bit fixed point and rounded, as most image tools and
// Pillow's "L" mode compute a grey level.
constexpr int luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // 19595 + 38470 + 7471 = 65536: the weights scaled by 2^16.
    return static_cast<int>((19595u * r + 38470u * g + 7471u * b + 32768u) >> 16);
}

constexpr int luminance(const rgba_pixel& p) { return luminance(p.r, p.g, p.b); }

constexpr rgb_colour rgb_of(const rgba_pixel& p) { return {p.r, p.g, p.b}; }
