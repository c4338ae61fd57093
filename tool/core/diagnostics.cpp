// Owner of the diagnostics state.
#include "tool/core/diagnostics.h"

diagnostics_record diagnostics;

void diagnostics_reset()
{
    diagnostics = diagnostics_record{};
}
