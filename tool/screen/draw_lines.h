// Solid and anti-aliased lines, written once over the pixel access of a screen variant
// (linear_access or banked_access): each pixel goes straight to video memory through the row
// table, without the pixel entries. Pixels off the screen are left out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "tool/screen/drawing.h"
#include "tool/screen/screen_driver.h"

template <class Access>
void plot_clipped(long x, long y, int colour)
{
    if (on_screen(x, y))
        Access::put(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                    static_cast<std::uint8_t>(colour));
}

// The column x from y1 to y2 or the row y from x1 to x2, both ends included and in any order.
template <class Access>
void plot_column(long x, long y1, long y2, int colour)
{
    if (y1 > y2)
        std::swap(y1, y2);
    if (x < 0 || x >= screen_width)
        return;
    for (long y = std::max(y1, 0L); y <= std::min<long>(y2, screen_height - 1L); ++y)
        Access::put(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                    static_cast<std::uint8_t>(colour));
}

template <class Access>
void plot_row(long y, long x1, long x2, int colour)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y < 0 || y >= screen_height)
        return;
    for (long x = std::max(x1, 0L); x <= std::min<long>(x2, screen_width - 1L); ++x)
        Access::put(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                    static_cast<std::uint8_t>(colour));
}

// Bresenham line with x as signed and y as unsigned 16-bit values and a 16-bit error term.
// Shallow lines step their y when the error is above 0, steep lines their x when it is 0 or
// above, so both end points are always plotted.
template <class Access>
void walk_line(int x1_in, int y1_in, int x2_in, int y2_in, int colour)
{
    auto x1 = static_cast<std::int16_t>(x1_in);
    auto x2 = static_cast<std::int16_t>(x2_in);
    auto y1 = static_cast<std::uint16_t>(y1_in);
    auto y2 = static_cast<std::uint16_t>(y2_in);
    if (x1 == x2) {
        plot_column<Access>(x1, y1, y2, colour);
        return;
    }
    if (y1 == y2) {
        plot_row<Access>(y1, x1, x2, colour);
        return;
    }
    auto dx = static_cast<std::int16_t>(x2 - x1);
    auto dy = static_cast<std::int16_t>(y2 - y1);
    if (std::abs(dx) >= std::abs(dy)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        dx = static_cast<std::int16_t>(x2 - x1);
        dy = static_cast<std::int16_t>(y2 - y1);
        int step = 1;
        if (dy <= 0) {
            step = -1;
            dy = static_cast<std::int16_t>(-dy);
        }
        auto err = static_cast<std::int16_t>(-(dx >> 1));
        std::uint16_t y = y1;
        for (int x = x1; x <= x2; ++x) {
            plot_clipped<Access>(x, y, colour);
            err = static_cast<std::int16_t>(err + dy);
            if (err > 0) {
                err = static_cast<std::int16_t>(err - dx);
                y = static_cast<std::uint16_t>(y + step);
            }
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        dx = static_cast<std::int16_t>(x2 - x1);
        dy = static_cast<std::int16_t>(y2 - y1);
        int step = 1;
        if (dx <= 0) {
            step = -1;
            dx = static_cast<std::int16_t>(-dx);
        }
        auto err = static_cast<std::int16_t>(-(dy >> 1));
        std::int16_t x = x1;
        for (int y = y1; y <= y2; ++y) {
            plot_clipped<Access>(x, y, colour);
            err = static_cast<std::int16_t>(err + dx);
            if (err >= 0) {
                err = static_cast<std::int16_t>(err - dy);
                x = static_cast<std::int16_t>(x + step);
            }
        }
    }
}

// Anti-aliased line over the palette ramp base ... base + shades: per step of the major axis
// the pixel on the line gets base + f and its neighbour (x - 1 for steep, y - 1 for shallow
// lines) base + shades - f, f being the fraction (0 ... shades - 1) of the way to the next
// minor step.
template <class Access>
void walk_shaded_line(int x1_in, int y1_in, int x2_in, int y2_in, int base, int shades)
{
    long x1 = static_cast<std::int16_t>(x1_in);
    long x2 = static_cast<std::int16_t>(x2_in);
    long y1 = static_cast<std::uint16_t>(y1_in);
    long y2 = static_cast<std::uint16_t>(y2_in);
    if (x1 == x2) {
        plot_column<Access>(x1, y1, y2, base + shades);
        return;
    }
    if (y1 == y2) {
        plot_row<Access>(y1, x1, x2, base + shades);
        return;
    }
    // Without a ramp there is nothing to blend: the line is drawn solid in base. (The fraction
    // would otherwise wrap on every step and bend the line into a diagonal.)
    if (shades < 1) {
        walk_line<Access>(x1_in, y1_in, x2_in, y2_in, base);
        return;
    }
    const bool steep = std::labs(x2 - x1) < std::labs(y2 - y1);
    // The neighbour lies one before the line on the minor axis, so an end point at 0 there
    // moves to 1.
    long& minor1 = steep ? x1 : y1;
    long& minor2 = steep ? x2 : y2;
    if (minor1 == 0)
        minor1 = 1;
    if (minor2 == 0)
        minor2 = 1;
    long& major1 = steep ? y1 : x1;
    long& major2 = steep ? y2 : x2;
    if (major1 > major2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long minor_diff = minor2 - minor1;
    const long major_diff = major2 - major1;
    const long step = minor_diff > 0 ? 1 : -1;

    // The fraction counts in shades per minor step; lines so flat that one major step moves
    // less than a shade count in 2048ths of a shade.
    long unit = 1;
    long b = shades * std::labs(minor_diff) / major_diff;
    if (b == 0) {
        unit = 2048;
        b = shades * unit * std::labs(minor_diff) / major_diff;
    }
    const long wrap = shades * unit;
    const long d = wrap - b;
    long f = unit == 1 ? shades / 2 : shades * 1024L;
    long minor = minor1;
    for (long major = major1; major <= major2; ++major) {
        const long offset = f / unit;
        if (steep) {
            plot_clipped<Access>(minor, major, base + static_cast<int>(offset));
            plot_clipped<Access>(minor - 1, major, base + shades - static_cast<int>(offset));
        } else {
            plot_clipped<Access>(major, minor, base + static_cast<int>(offset));
            plot_clipped<Access>(major, minor - 1, base + shades - static_cast<int>(offset));
        }
        if (f < d) {
            f += b;
        } else {
            f -= d;
            minor += step;
        }
    }
}
