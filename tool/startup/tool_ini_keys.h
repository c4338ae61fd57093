// The 33 settings of tool.ini with their built-in values and the key table that reads them.
#pragma once

#include <cstdint>

#include "tool/parse/parse_types.h"

struct tool_ini_record {
    // Integer settings hold their built-in values until tool.ini names them.
    std::int32_t line_scroll_width = 2;
    std::int32_t default_back_pixel = 255;
    std::int32_t default_button_size = 13;
    std::int32_t dispatcher_type = 12;   // 1 ACTIVATE_ON_FOCUS, 2 ACTIVE_ON_FOCUS, 4 ACTIVE_WINDOW,
                                         // 8 HIDE_LOWER_WINDOWS, 16 SHOW_LOWER_WINDOWS
    std::int32_t window_movement = 1;
    std::int32_t fast_scroll = 0;
    std::int32_t delete_temporary_files = 1;
    std::int32_t edit_mode = 0;
    std::int32_t keymap = 0;             // 0 German, 1 US
    std::int32_t verbosity = 3;

    // File name settings: empty until tool.ini or start-up gives them a heap text (std::malloc).
    char* screen_pic_name = nullptr;
    char* reboot_pic_name = nullptr;
    char* close_pic_name = nullptr;
    char* hide_pic_name = nullptr;
    char* move_pic_name = nullptr;
    char* ok_pic_name = nullptr;
    char* not_ok_pic_name = nullptr;
    char* up_pic_name = nullptr;
    char* down_pic_name = nullptr;
    char* left_pic_name = nullptr;
    char* right_pic_name = nullptr;
    char* page_up_pic_name = nullptr;
    char* page_down_pic_name = nullptr;
    char* exit_pic_name = nullptr;
    char* default_pic_name = nullptr;
    char* help_pic_name = nullptr;
    char* game_pic_name = nullptr;
    char* config_pic_name = nullptr;
    char* read_pic_name = nullptr;
    char* write_pic_name = nullptr;
    char* default_font_name = nullptr;
    char* tool_dat_dir = nullptr;
    char* help_dat_dir = nullptr;
};

extern tool_ini_record tool_ini;

inline constexpr int TOOL_INI_KEY_COUNT = 33;

// The built-in value of DEFAULT_FONT_NAME.
inline constexpr const char* builtin_font_name = "default.fnt";

// The tool.ini key table: 33 records of types 6 and 12 (id 0), ended by PARSE_TYPE_END.
extern const parse_key tool_ini_keys[TOOL_INI_KEY_COUNT + 1];

// Gives every file name setting that is still empty a heap copy of its built-in name, in the
// start-up order (pictures SCREEN ... GAME, HELP, then font, tool and help data directories).
// Returns 0, or GENERIC_MEMORY_NOT_AVAILABLE (the settings filled so far stay).
int tool_ini_fill_default_names();

// Frees every file name setting and empties it; the integer settings stay.
void tool_ini_free_names();

// Frees every file name setting and puts all settings back to their built-in values.
void tool_ini_reset();
