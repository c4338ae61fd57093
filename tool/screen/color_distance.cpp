// The perceptual colour distance: component order, the dominant component weighted
// cubically, spreads between components, brightness, and the near-white and near-black rules.
#include "tool/screen/color_distance.h"

#include <cstdio>
#include <cstdlib>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"

color_distance_state_record color_distance_state;

namespace {

// Range refusal, reported in pcx_status.
constexpr int bad_range = 1;
// Larger than any rating (the largest possible one is about 5 x 10^7).
constexpr int no_rating_yet = 100000000;

enum class tie_rule {
    distinct,       // three different values
    all_equal,      // r = g = b
    largest_pair,   // the two largest equal, the third smaller
    smallest_pair,  // the two smallest equal, the third larger
};

// Which channel (0 red, 1 green, 2 blue) holds the largest, middle and smallest component.
struct component_classes {
    int largest = 0;
    int middle = 1;
    int smallest = 2;
    tie_rule rule = tie_rule::all_equal;
};

struct flatness {
    bool flat = false;  // all three components count as equal
    bool high = false;  // largest and middle count as equal
    bool low = false;   // middle and smallest count as equal
};

int magnitude(int v)
{
    return v < 0 ? -v : v;
}

int cube(int v)
{
    return v * v * v;
}

// Classes of a colour c. With a target given, an entry that falls under the same tie rule as
// the target (for a pair, with the odd component in the same channel) swaps the order of its
// equal components.
component_classes classify(const int c[3], const component_classes* target)
{
    component_classes k;
    if (c[0] == c[1] && c[1] == c[2]) {
        k.rule = tie_rule::all_equal;
        if (target != nullptr && target->rule == tie_rule::all_equal) {
            k.largest = 1;
            k.middle = 0;
            k.smallest = 2;
        }
        return k;
    }
    if (c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) {
        k.rule = tie_rule::distinct;
        int order[3] = {0, 1, 2};
        for (int i = 0; i < 2; ++i)
            for (int j = i + 1; j < 3; ++j)
                if (c[order[j]] > c[order[i]]) {
                    const int swap = order[i];
                    order[i] = order[j];
                    order[j] = swap;
                }
        k.largest = order[0];
        k.middle = order[1];
        k.smallest = order[2];
        return k;
    }
    // Exactly two equal: the odd channel, and the equal pair in red, green, blue order.
    const int odd = c[1] == c[2] ? 0 : (c[0] == c[2] ? 1 : 2);
    const int first = odd == 0 ? 1 : 0;
    const int second = odd == 2 ? 1 : 2;
    if (c[odd] < c[first]) {
        k.rule = tie_rule::largest_pair;
        const bool later_first = target != nullptr && target->rule == tie_rule::largest_pair &&
                                 target->smallest == odd;
        k.smallest = odd;
        k.largest = later_first ? second : first;
        k.middle = later_first ? first : second;
    } else {
        k.rule = tie_rule::smallest_pair;
        const bool later_first = target != nullptr && target->rule == tie_rule::smallest_pair &&
                                 target->largest == odd;
        k.largest = odd;
        k.middle = later_first ? second : first;
        k.smallest = later_first ? first : second;
    }
    return k;
}

flatness target_flatness(const int t[3], const component_classes& k, int tolerance)
{
    flatness f;
    if (magnitude(t[k.largest] - t[k.smallest]) < tolerance) {
        f.flat = true;
        return f;
    }
    f.high = magnitude(t[k.largest] - t[k.middle]) < tolerance;
    f.low = magnitude(t[k.middle] - t[k.smallest]) < tolerance;
    return f;
}

flatness entry_flatness(const int e[3], const component_classes& k, int tolerance)
{
    flatness f;
    f.flat = k.rule == tie_rule::all_equal;
    f.high = k.rule == tie_rule::largest_pair;
    f.low = k.rule == tie_rule::smallest_pair;
    if (magnitude(e[k.largest] - e[k.smallest]) < tolerance) {
        f.flat = true;
        f.high = false;
        f.low = false;
    } else if (!f.flat) {
        if (magnitude(e[k.middle] - e[k.smallest]) < tolerance)
            f.low = true;
        if (magnitude(e[k.largest] - e[k.middle]) < tolerance)
            f.high = true;
    }
    return f;
}

// Factor of the near-white and near-black bounds: the closer both colours lie to the corner,
// the lower it is.
int corner_factor(int target_square, int entry_square)
{
    if (target_square < 25 && entry_square < 25)
        return 4;
    if (target_square < 75 && entry_square < 75)
        return 5;
    return 6;
}

int white_square(const int c[3])
{
    return (63 - c[0]) * (63 - c[0]) + (63 - c[1]) * (63 - c[1]) + (63 - c[2]) * (63 - c[2]);
}

int black_square(const int c[3])
{
    return c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
}

// The target with what every rating against it needs.
struct target_color {
    int t[3];
    component_classes classes;
    flatness flags;
    int sum;
    int white;
    int black;
};

int rating(const target_color& target, const int e[3], int tolerance)
{
    const int* t = target.t;
    const component_classes& k = target.classes;
    const component_classes ke = classify(e, &k);
    const flatness& ft = target.flags;
    const flatness fe = entry_flatness(e, ke, tolerance);
    const int L = k.largest, M = k.middle, S = k.smallest;
    const int Le = ke.largest, Me = ke.middle, Se = ke.smallest;

    // The entry's values in the target's classes; the largest component weighs cubically.
    int d = 2 * cube(magnitude(t[L] - e[L])) + 3 * magnitude(t[M] - e[M]) + 2 * magnitude(t[S] - e[S]);

    // Spreads, each colour in its own classes. A difference of 2 between the upper (and
    // between the lower) spreads costs nothing, equal ones cost 6.
    const int t_upper = magnitude(t[L] - t[M]);
    const int t_lower = magnitude(t[M] - t[S]);
    d += 3 * magnitude(magnitude(t_upper - magnitude(e[Le] - e[Me])) - 2);
    d += 3 * magnitude(magnitude(t[L] - t[S]) - magnitude(e[Le] - e[Se]));
    d += 3 * magnitude(magnitude(t_lower - magnitude(e[Me] - e[Se])) - 2);

    d += magnitude(target.sum - (e[0] + e[1] + e[2]));

    // Components ordered unlike the target's, unless flatness makes the orders equivalent.
    const bool both_flat = ft.flat && fe.flat;
    const bool both_high = ft.high && fe.high;
    const bool both_low = ft.low && fe.low;
    const int lower_square = (t[M] - t[S]) * (t[M] - t[S]);
    if (Le != L && !both_flat && !(both_high && Me == L))
        d += cube(t_upper + 1);
    if (Me != M && !both_flat && !(both_high && Le == M) && !(both_low && Se == M))
        d += lower_square;
    if (Se != S && !both_flat && !(both_low && Me == S))
        d += lower_square;

    // Near white needs both colours flat; near black does not.
    const int ew = white_square(e);
    if (target.white < 192 && ew < 192 && ft.flat && fe.flat) {
        const int bound = corner_factor(target.white, ew) * (189 - target.sum) + 13;
        return d < bound ? d : bound;
    }
    const int eb = black_square(e);
    if (target.black < 192 && eb < 192) {
        const int bound = corner_factor(target.black, eb) * target.sum + 13;
        return d < bound ? d : bound;
    }
    return d;
}

int* refuse(const char* first_line, int status)
{
    std::fputs(first_line, stdout);
    std::fputs("\nget_distances_of_colors(..)", stdout);
    std::fflush(stdout);
    tool_state.pcx_status = static_cast<std::int16_t>(status);
    return nullptr;
}

}  // namespace

void color_distance_reset()
{
    color_distance_state = color_distance_state_record{};
}

int* get_distances_of_colors(int r, int g, int b, const std::uint8_t* palette, int start, int end,
                             int tolerance)
{
    if (start < 0 || end > color_distance_entries - 1 || end < start)
        return refuse("startwert fehler!", bad_range);
    const std::size_t bytes = sizeof(int) * static_cast<std::size_t>(end + 1);
    void* block = color_distance_state.allocate != nullptr ? color_distance_state.allocate(bytes)
                                                           : std::malloc(bytes);
    if (block == nullptr)
        return refuse("\nspeicher fehler!", GENERIC_MEMORY_NOT_AVAILABLE);
    int* ratings = static_cast<int*>(block);

    target_color target{{r & 0xFF, g & 0xFF, b & 0xFF}, {}, {}, 0, 0, 0};
    target.classes = classify(target.t, nullptr);
    target.flags = target_flatness(target.t, target.classes, tolerance);
    target.sum = target.t[0] + target.t[1] + target.t[2];
    target.white = white_square(target.t);
    target.black = black_square(target.t);
    for (int i = start; i <= end; ++i) {
        const std::uint8_t* entry = palette + 3 * i;
        const int e[3] = {entry[0], entry[1], entry[2]};
        ratings[i] = rating(target, e, tolerance);
    }
    return ratings;
}

std::uint8_t nearest_palette_index(int r, int g, int b, const std::uint8_t* palette, int start,
                                   int end, int tolerance)
{
    int* ratings = get_distances_of_colors(r, g, b, palette, start, end, tolerance);
    if (ratings == nullptr)
        return 0;
    // Every rating lies below the initial best, so some entry of the range always wins.
    int best = no_rating_yet;
    int index = 0;
    for (int i = start; i <= end; ++i)
        if (ratings[i] < best) {
            best = ratings[i];
            index = i;
        }
    std::free(ratings);
    return static_cast<std::uint8_t>(index);
}
