// Owner of the shared work buffers and the start directory.
#include "tool/core/work_buffers.h"

#include <cstdlib>

work_buffers_record work_buffers;

void work_buffers_free()
{
    std::free(work_buffers.scratch_picture);
    std::free(work_buffers.format_buffer);
    // A string gives its block back only when swapped with an empty one.
    std::string().swap(work_buffers.start_dir);
    work_buffers = work_buffers_record{};
}
