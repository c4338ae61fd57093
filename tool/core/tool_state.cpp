// Owner of the toolkit's global state record.
#include "tool/core/tool_state.h"

tool_state_record tool_state;

void tool_state_reset()
{
    tool_state = tool_state_record{};
}
