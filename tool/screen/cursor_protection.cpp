// Cursor protection: drawing hides the software cursor when it works where the cursor is, and
// brings it back afterwards. Hides and shows nest.
#include "tool/screen/screen_driver.h"

cursor_protection_record cursor_protection;

namespace {

// Takes the cursor off the screen. There is one thread of control, so the mouse position cannot
// change half-way and no interrupts need to be held off.
void remove_cursor()
{
    cursor_protection.drawn = 1;
    cursor_protection.save_wanted = 0;
    cursor_protection.draw_wanted = 0;
    update_cursor();
    ++screen_driver.busy_count;
    cursor_protection.drawn = 0;
}

// Saves the background at the latest mouse position and draws the cursor there.
void bring_back_cursor()
{
    cursor_protection.save_wanted = 1;
    cursor_protection.draw_wanted = 1;
    cursor_protection.drawn = 0;
    --screen_driver.busy_count;
    update_cursor();
    cursor_protection.drawn = 1;
}
}  // namespace

cursor_shape_record* cursor_shape = &cursor_arrow;

void cursor_protection_reset()
{
    cursor_protection = cursor_protection_record{};
    cursor_shape = &cursor_arrow;
}

void hide_cursor_at_touch()
{
    cursor_protection_record& p = cursor_protection;
    p.cursor_hide_count = 1;
    p.hidden_at_x = screen_driver.cursor_x;
    p.hidden_at_y = screen_driver.cursor_y;
    if (screen_driver.mouse_active == 1)
        remove_cursor();
}

void show_cursor_at_touch()
{
    cursor_protection.cursor_hide_count = 0;
    if (screen_driver.mouse_active == 1)
        bring_back_cursor();
}

void hide_cursor()
{
    if (++cursor_protection.cursor_hide_count == 1 && screen_driver.mouse_active == 1)
        remove_cursor();
}

void show_cursor()
{
    if (cursor_protection.cursor_hide_count <= 0)
        return;
    if (--cursor_protection.cursor_hide_count == 0 && screen_driver.mouse_active == 1)
        bring_back_cursor();
}

void update_cursor()
{
    screen_driver_record& s = screen_driver;
    s.mouse_pending = 0;
    s.cursor_x = s.mouse_x;
    s.cursor_y = s.mouse_y;
    // No entry is called before a mode has installed them.
    if (cursor_protection.drawn == 1 && s.restore_cursor_background != nullptr)
        s.restore_cursor_background();
    if (cursor_protection.save_wanted == 1) {
        if (s.save_cursor_background != nullptr)
            s.save_cursor_background();
        cursor_protection.drawn = 1;
    }
    if (cursor_protection.draw_wanted == 1 && s.draw_cursor != nullptr)
        s.draw_cursor();
}
