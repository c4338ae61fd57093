// The clipping area's memory.
//
// A clipping area of up to 640 x 480 bytes comes from a block of the program image that holds
// the value 1 already: its pages are read from the program file only when touched and copied
// only when written, so a run that never draws the cursor fills nothing and allocates nothing
// (a fresh page costs more than encoding a whole picture row). Larger areas come from the heap.
// The block goes out once as it was loaded; when it is needed again it is filled anew.
#include "tool/screen/clip_area.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tool/screen/screen_driver.h"

// 640 x 480 bytes of the value 1 in the writable data of the program image, page-aligned.
asm(".pushsection .data.tarnov_prefilled_clip_area, \"aw\"\n"
    ".balign 4096\n"
    ".globl tarnov_prefilled_clip_area\n"
    ".type tarnov_prefilled_clip_area, @object\n"
    ".size tarnov_prefilled_clip_area, 307200\n"
    "tarnov_prefilled_clip_area:\n"
    ".fill 307200, 1, 1\n"
    ".popsection\n");
extern "C" std::uint8_t tarnov_prefilled_clip_area[];

namespace {

constexpr std::uint32_t prefilled_size = 640 * 480;
static_assert(prefilled_size == 307200, "the size written out in the block above");

bool prefilled_in_use = false;     // clip_area is the block
bool prefilled_as_loaded = true;   // the block still holds only ones, as the program file has it

}  // namespace

bool clip_area_allocate(std::uint32_t size)
{
    clip_area_free();
    if (clip_area_allocation_fails)
        return false;
    if (size <= prefilled_size) {
        clip_area = tarnov_prefilled_clip_area;
        if (!prefilled_as_loaded)
            std::memset(clip_area, 1, size);
        prefilled_in_use = true;
        prefilled_as_loaded = false;
    } else {
        clip_area = new (std::nothrow) std::uint8_t[size];
        if (clip_area == nullptr)
            return false;
        std::fill(clip_area, clip_area + size, std::uint8_t{1});
    }
    clip_area_size = size;
    return true;
}

void clip_area_free()
{
    if (prefilled_in_use)
        prefilled_in_use = false;
    else
        delete[] clip_area;
    clip_area = nullptr;
    clip_area_size = 0;
}
