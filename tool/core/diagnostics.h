// Console messages, the fatal exit and its log file "tool_log.txt".
#pragma once

#include <string>

struct diagnostics_record {
    int verbosity = 2;        // t_printf shows a message when verbosity >= its level
    bool quiet = false;       // t_printf shows nothing (a program's quiet run); tool_exit still reports
    int init_error = 0;       // 9 after a soft start-up failure
    int start_video_mode = 3; // BIOS video mode found at program start
    bool log_first_open = true;
    std::string log_name = "tool_log.txt";
    std::string log_path;     // full path of the log file, built by tool_log_init
    char text_buffer[1000] = {};
};

extern diagnostics_record diagnostics;

// Puts the diagnostics state back to its initial values (tests).
void diagnostics_reset();

// Remembers the start video mode and builds the log path from the current directory.
void tool_log_init();

// Formats like printf into text_buffer, prints it when verbosity >= level and quiet is off, and
// flushes all output streams. Returns the number of characters formatted (no meaning for callers).
int t_printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Restores the start video mode, reports the error on the console and in the log, ends the process.
[[noreturn]] void tool_exit(int code);
