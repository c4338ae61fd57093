// Start-up and shut-down of the tool library: work buffers and start directory (work_buffers.h),
// tool.ini, the data directories, the toolkit pictures, the default font and the GUI's keyboard
// handler.
#pragma once

#include <cstddef>
#include <string>

struct mem_pic;

// The toolkit pictures, in the order start-up loads them.
enum toolkit_picture : int {
    SCREEN_PIC,
    REBOOT_PIC,
    CONFIG_PIC,
    READ_PIC,
    WRITE_PIC,
    OK_PIC,
    NOT_OK_PIC,
    UP_PIC,
    DOWN_PIC,
    LEFT_PIC,
    RIGHT_PIC,
    PAGE_UP_PIC,
    PAGE_DOWN_PIC,
    CLOSE_PIC,
    HIDE_PIC,
    MOVE_PIC,
    EXIT_PIC,
    HELP_PIC,
    GAME_PIC,
    toolkit_picture_count
};

// Where an installation keeps its data (tool.ini, tool.dat, help.dat), as the build sets it.
extern const char* const installed_data_dir_default;
// Where an installation keeps the program, as the build sets it.
extern const char* const installed_program_dir_default;
// The data directory of an installation seen from its program directory (bin/ to share/tarnov),
// as the build sets it.
extern const char* const data_from_program_dir_default;

struct tool_init_record {
    std::string help_dir;   // absolute path of the help data directory; empty until resolved
    std::string tool_dir;   // absolute path of the tool data directory; empty until resolved
    mem_pic* pictures[toolkit_picture_count] = {};  // null where a picture did not load

    // Where the program's data is. The program is installed, wherever its installation was put
    // or moved, when data_from_program_dir below the program's directory (empty: the directory
    // of /proc/self/exe) holds tool.ini; that directory is then its data directory. Otherwise
    // the configured places hold: installed_data_dir, whose tool.ini counts only for a program
    // in installed_program_dir. Tests set all four.
    std::string program_dir;
    std::string data_from_program_dir = data_from_program_dir_default;
    std::string installed_data_dir = installed_data_dir_default;
    std::string installed_program_dir = installed_program_dir_default;

    // Last places the built-in font is looked for: the program's data directory (above), then
    // the copy inside the program. Tests switch the copy off.
    bool embedded_font_allowed = true;

    // Allocator of the work buffers; tests replace it to make an allocation fail.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern tool_init_record tool_init_state;

// Frees what tool_init made and puts the state back to its initial values (tests).
void tool_init_reset();

// Starts the tool library. Returns with diagnostics.init_error 0 on success, or 9
// (TOOL_INIT_ERROR) when the default font could not be loaded (the current directory is then
// the tool data directory); ends the process through tool_exit(300) when memory or the current
// directory are not available.
void tool_init();

// Frees everything tool_init made; every pointer it frees is reset to empty. Safe to call again.
void tool_deinit();
