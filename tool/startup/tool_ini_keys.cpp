// Owner of the tool.ini settings and their key table.
#include "tool/startup/tool_ini_keys.h"

#include <cstdlib>
#include <cstring>

#include "tool/core/error_codes.h"

// Holds the settings of tool.ini and manages the memory of their names. The key table gives the
// parser the address of each field, so parsed values land directly in tool_ini.
// tool_ini_fill_default_names then runs after parsing and supplies the names still null, and
// tool_ini_free_names releases parsed and built-in names alike. Both walk default_names, so a
// string setting has to appear there as well as in the key table.
tool_ini_record tool_ini;

// Ten integer and 23 string rows make up the 33 keys; the extra element is the end mark. A new key
// needs a field, a row before the end mark and a higher TOOL_INI_KEY_COUNT.
const parse_key tool_ini_keys[TOOL_INI_KEY_COUNT + 1] = {
    {PARSE_TYPE_INTEGER_SIGNED, "LINE_SCROLL_WIDTH", &tool_ini.line_scroll_width, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "DEFAULT_BACK_PIXEL", &tool_ini.default_back_pixel, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "DEFAULT_BUTTON_SIZE", &tool_ini.default_button_size, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "DISPATCHER_TYPE", &tool_ini.dispatcher_type, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "WINDOW_MOVEMENT", &tool_ini.window_movement, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "FAST_SCROLL", &tool_ini.fast_scroll, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "DELETE_TEMPORARY_FILES", &tool_ini.delete_temporary_files, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "EDIT_MODE", &tool_ini.edit_mode, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "KEYMAP", &tool_ini.keymap, 0, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "VERBOSITY", &tool_ini.verbosity, 0, 0},
    {PARSE_TYPE_STRING, "SCREEN_PIC_NAME", &tool_ini.screen_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "REBOOT_PIC_NAME", &tool_ini.reboot_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "CLOSE_PIC_NAME", &tool_ini.close_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "HIDE_PIC_NAME", &tool_ini.hide_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "MOVE_PIC_NAME", &tool_ini.move_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "OK_PIC_NAME", &tool_ini.ok_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "NOT_OK_PIC_NAME", &tool_ini.not_ok_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "UP_PIC_NAME", &tool_ini.up_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "DOWN_PIC_NAME", &tool_ini.down_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "LEFT_PIC_NAME", &tool_ini.left_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "RIGHT_PIC_NAME", &tool_ini.right_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "PAGE_UP_PIC_NAME", &tool_ini.page_up_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "PAGE_DOWN_PIC_NAME", &tool_ini.page_down_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "EXIT_PIC_NAME", &tool_ini.exit_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "DEFAULT_PIC_NAME", &tool_ini.default_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "HELP_PIC_NAME", &tool_ini.help_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "GAME_PIC_NAME", &tool_ini.game_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "CONFIG_PIC_NAME", &tool_ini.config_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "READ_PIC_NAME", &tool_ini.read_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "WRITE_PIC_NAME", &tool_ini.write_pic_name, 0, 0},
    {PARSE_TYPE_STRING, "DEFAULT_FONT_NAME", &tool_ini.default_font_name, 0, 0},
    {PARSE_TYPE_STRING, "TOOL_DAT_DIR", &tool_ini.tool_dat_dir, 0, 0},
    {PARSE_TYPE_STRING, "HELP_DAT_DIR", &tool_ini.help_dat_dir, 0, 0},
    {PARSE_TYPE_END, nullptr, nullptr, 0, 0},
};

namespace {

// Pairs a name setting with its built-in text. The member pointer names a field without an object
// and is applied to tool_ini when used.
struct default_name {
    char* tool_ini_record::*setting;
    const char* name;
};

// Built-in names in the order start-up fills them in.
constexpr default_name default_names[] = {
    {&tool_ini_record::screen_pic_name, "screen.pcx"},
    {&tool_ini_record::reboot_pic_name, "reboot.pcx"},
    {&tool_ini_record::config_pic_name, "config.pcx"},
    {&tool_ini_record::read_pic_name, "read.pcx"},
    {&tool_ini_record::write_pic_name, "write.pcx"},
    {&tool_ini_record::exit_pic_name, "exit.pcx"},
    {&tool_ini_record::close_pic_name, "close.pcx"},
    {&tool_ini_record::hide_pic_name, "hide.pcx"},
    {&tool_ini_record::move_pic_name, "move.pcx"},
    {&tool_ini_record::ok_pic_name, "ok.pcx"},
    {&tool_ini_record::not_ok_pic_name, "not_ok.pcx"},
    {&tool_ini_record::up_pic_name, "up.pcx"},
    {&tool_ini_record::down_pic_name, "down.pcx"},
    {&tool_ini_record::left_pic_name, "left.pcx"},
    {&tool_ini_record::right_pic_name, "right.pcx"},
    {&tool_ini_record::page_up_pic_name, "dup.pcx"},
    {&tool_ini_record::page_down_pic_name, "ddown.pcx"},
    {&tool_ini_record::default_pic_name, "default.pcx"},
    {&tool_ini_record::game_pic_name, "game.pcx"},
    {&tool_ini_record::help_pic_name, "help.pcx"},
    {&tool_ini_record::default_font_name, builtin_font_name},
    {&tool_ini_record::tool_dat_dir, "tool.dat"},
    {&tool_ini_record::help_dat_dir, "help.dat"},
};

}  // namespace

int tool_ini_fill_default_names()
{
    for (const default_name& entry : default_names) {
        // A reference to the pointer itself, so the assignment at the end of the loop body changes
        // the setting and not a local copy.
        char*& setting = tool_ini.*entry.setting;
        // A name that is already set, by tool.ini or an earlier call, has priority. This also lets
        // a call after a memory failure continue with the names still missing.
        if (setting != nullptr)
            continue;
        const std::size_t length = std::strlen(entry.name);
        // A heap copy is needed because tool_ini_free_names passes each name to std::free, which
        // must not receive a literal. The extra byte holds the terminating zero: "ok.pcx" has 6
        // characters and takes 7 bytes.
        auto* copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr)
            return GENERIC_MEMORY_NOT_AVAILABLE;
        std::memcpy(copy, entry.name, length + 1);
        // Stored only once the copy is complete, so a failed allocation leaves the setting null.
        setting = copy;
    }
    return 0;
}

void tool_ini_free_names()
{
    for (const default_name& entry : default_names) {
        // std::free accepts null, so settings without a name need no test.
        std::free(tool_ini.*entry.setting);
        // Null marks the name as unset, so a repeated call frees nothing twice and a later fill
        // supplies the built-in name again.
        tool_ini.*entry.setting = nullptr;
    }
}

void tool_ini_reset()
{
    // Has to come before the assignment, which overwrites the pointers with null and would lose
    // their blocks.
    tool_ini_free_names();
    // The assignment restores the initial values from the record's definition. tool_ini stays at
    // the same address, so the pointers in the key table remain valid.
    tool_ini = tool_ini_record{};
}
