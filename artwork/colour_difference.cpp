// sRGB, linear light, CIELAB and CIEDE2000.
#include "artwork/colour_difference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The linear values of the 256 8-bit sRGB components.
std::array<double, 256> make_linear_table()
{
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = srgb_value_to_linear(i / 255.0);
    return table;
}

// Filled while the program starts up. The initialiser of a static object in another source file
// must not rely on it, as the order between files is not fixed.
const std::array<double, 256> linear_table = make_linear_table();

// The CIELAB companding function f(t) with its linear part below (6/29)^3.
double lab_f(double t)
{
    // The two branches meet at t = delta cubed, where both give 6/29. The straight part avoids the
    // cube root's endless slope at black.
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The hue angle in degrees 0 ... 360 of (a, b); 0 for a neutral colour.
double hue_degrees(double a, double b)
{
    if (a == 0.0 && b == 0.0)
        return 0.0;
    // atan2 answers in -180 to 180, so the lower half is lifted by a full turn: a = 0, b = -1
    // gives -90 and then 270.
    const double h = degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
}

}  // namespace

double srgb_value_to_linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double srgb_to_linear(std::uint8_t v) { return linear_table[v]; }

std::uint8_t linear_to_srgb(double v)
{
    // Without the clamp, a value slightly outside the range could wrap round in the 8-bit cast,
    // turning white into black. As an example of the curve, linear 0.5 gives about 187.5 and
    // rounds to 188, not 128.
    v = std::clamp(v, 0.0, 1.0);
    const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255.0));
}

linear_colour linear_from_srgb(rgb_colour c)
{
    return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

rgb_colour srgb_from_linear(const linear_colour& c)
{
    return {linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b)};
}

lab_colour lab_from_srgb(rgb_colour c)
{
    const linear_colour l = linear_from_srgb(c);
    // The sRGB to XYZ matrix (IEC 61966-2-1) and the D65 white it maps (1, 1, 1) to.
    const double x = 0.4124 * l.r + 0.3576 * l.g + 0.1805 * l.b;
    const double y = 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
    const double z = 0.0193 * l.r + 0.1192 * l.g + 0.9505 * l.b;
    // These are the sums of the x and z rows of the matrix; the y row sums to 1 and needs no
    // division. They must change together with the matrix, or greys would get a chroma and fail
    // the neutral test of the console colours.
    constexpr double white_x = 0.9505;
    constexpr double white_z = 1.0890;
    const double fx = lab_f(x / white_x);
    const double fy = lab_f(y);
    const double fz = lab_f(z / white_z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double lab_chroma(const lab_colour& c) { return std::hypot(c.a, c.b); }

double ciede2000(const lab_colour& one, const lab_colour& two)
{
    const double c1 = lab_chroma(one);
    const double c2 = lab_chroma(two);
    const double c_mean = (c1 + c2) / 2.0;
    const double c_mean7 = std::pow(c_mean, 7.0);
    // Stretches the a axis for colours near grey: at mean chroma 0 the factor 1 + g is 1.5, and it
    // falls towards 1 as the chroma grows.
    const double g = 0.5 * (1.0 - std::sqrt(c_mean7 / (c_mean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * one.a;
    const double a2 = (1.0 + g) * two.a;
    const double cp1 = std::hypot(a1, one.b);
    const double cp2 = std::hypot(a2, two.b);
    const double hp1 = hue_degrees(a1, one.b);
    const double hp2 = hue_degrees(a2, two.b);

    const double dl = two.l - one.l;
    const double dc = cp2 - cp1;
    double dh = 0.0;
    if (cp1 * cp2 != 0.0) {
        dh = hp2 - hp1;
        // Takes the short way round the hue circle: from 350 to 10 the raw difference is -340,
        // which becomes 20.
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double d_big_h = 2.0 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2.0));

    const double l_mean = (one.l + two.l) / 2.0;
    const double cp_mean = (cp1 + cp2) / 2.0;
    // When one colour is neutral its hue is 0, so the undivided sum is simply the other colour's
    // hue.
    double hp_mean = hp1 + hp2;
    if (cp1 * cp2 != 0.0) {
        // The mean must lie on the shorter arc. Hues 10 and 200 are 190 apart and sum to 210, so
        // the mean is (210 + 360) / 2 = 285, not 105.
        if (std::fabs(hp1 - hp2) <= 180.0)
            hp_mean /= 2.0;
        else if (hp1 + hp2 < 360.0)
            hp_mean = (hp1 + hp2 + 360.0) / 2.0;
        else
            hp_mean = (hp1 + hp2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hp_mean - 30.0)) + 0.24 * std::cos(radians(2.0 * hp_mean)) +
                     0.32 * std::cos(radians(3.0 * hp_mean + 6.0)) - 0.20 * std::cos(radians(4.0 * hp_mean - 63.0));
    // A bell around hue 275 with a peak of 30 degrees, so the rotation term rt matters for blues
    // and fades out elsewhere.
    const double d_theta = 30.0 * std::exp(-std::pow((hp_mean - 275.0) / 25.0, 2.0));
    const double cp_mean7 = std::pow(cp_mean, 7.0);
    const double rc = 2.0 * std::sqrt(cp_mean7 / (cp_mean7 + std::pow(25.0, 7.0)));
    const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
    // Lightness differences count fully around L 50 and less towards the ends: sl is 1 there and
    // about 1.75 at a mean of 0 or 100.
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cp_mean;
    const double sh = 1.0 + 0.015 * cp_mean * t;
    const double rt = -std::sin(radians(2.0 * d_theta)) * rc;

    const double tl = dl / sl;
    const double tc = dc / sc;
    const double th = d_big_h / sh;
    // The product term can be negative, but the root stays defined: d_theta is at most 30 and rc
    // at most 2, so rt stays within about 1.73 of zero, below the 2 at which the sum could drop
    // under zero.
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}
