// The two entry tables mode setting installs: the linear frame buffer (a pixel is one byte at
// base + line_offsets[y] + x) and the banked one (video memory seen through a window moved
// bank by bank).
#include "tool/screen/screen_variants.h"

const screen_entries linear_entries = variant_entries<linear_runs>;
const screen_entries banked_entries = variant_entries<banked_runs>;
