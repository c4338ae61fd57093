// The clipping area's memory: fresh zero pages, which the system supplies on first touch, so a
// run that never draws the cursor neither fills nor touches them. So that the pages need no
// filling, the base value is 0 (where no cursor lies), not 1; a drawn cursor adds 2.
#include "tool/screen/clip_area.h"

#include "platform/zero_pages.h"
#include "tool/screen/screen_driver.h"

namespace {

zero_pages clip_pages;
std::uint8_t no_bytes[1];  // where an area of 0 bytes points, so that a set area is never null

}  // namespace

bool clip_area_allocate(std::uint32_t size)
{
    clip_area_free();
    if (clip_area_allocation_fails || !clip_pages.allocate(size))
        return false;
    clip_area = size > 0 ? clip_pages.data() : no_bytes;
    clip_area_size = size;
    return true;
}

void clip_area_free()
{
    clip_pages = zero_pages{};
    clip_area = nullptr;
    clip_area_size = 0;
}
