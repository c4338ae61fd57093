// Start-up and shut-down of the tool library: work buffers and the start directory.
#include "tool/core/tool_init.h"

#include <cstdlib>

#include "platform/dos_current_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"

tool_init_record tool_init_state;

void tool_init_reset()
{
    tool_deinit();
    tool_init_state = tool_init_record{};
}

namespace {

void* allocate(std::size_t size)
{
    // The buffers are left untouched until used, so a run that never draws text costs no pages.
    return tool_init_state.allocate != nullptr ? tool_init_state.allocate(size) : std::malloc(size);
}

}  // namespace

void tool_init()
{
    tool_init_record& s = tool_init_state;
    s.format_buffer = static_cast<char*>(allocate(format_buffer_size));
    if (s.format_buffer == nullptr) {
        t_printf(0, "Speicherprobleme... Bye!");
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    }
    s.scratch_picture = static_cast<std::uint8_t*>(allocate(scratch_picture_size));
    if (s.scratch_picture == nullptr) {
        t_printf(0, "Speicherprobleme... Bye!");
        tool_deinit();
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    }
    if (!dos_get_current_dir(s.start_dir)) {
        tool_deinit();
        t_printf(0, "Unknown (SPWAP_PATH) ERROR!");
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    }
    diagnostics.init_error = 0;
}

void tool_deinit()
{
    tool_init_record& s = tool_init_state;
    s.start_dir.clear();
    std::free(s.scratch_picture);
    s.scratch_picture = nullptr;
    std::free(s.format_buffer);
    s.format_buffer = nullptr;
}
