// The saved screen background.
#include "tool/picture/mem_pic/mem_pic.h"

#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/screen/screen_driver.h"

// Keeps one copy of the whole screen in background_pic, which background_restore draws without
// giving it up, so it can be drawn repeatedly.
int background_save(int force)
{
    if (background_pic != nullptr && force != 1)
        return 0;
    // Freed first, so two full screens are never held together.
    mem_pic_free(background_pic);
    background_pic = mem_pic_save(0, 0, screen_width, screen_height, 0);
    if (background_pic == nullptr)
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    return 0;
}

int background_restore()
{
    if (background_pic == nullptr)
        return GENERIC_NO_BACKGROUND;
    mem_pic_put(background_pic, 0, 0);
    return 0;
}
