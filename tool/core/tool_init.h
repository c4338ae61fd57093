// Start-up and shut-down of the tool library: work buffers and the start directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t format_buffer_size = 2000;        // formatted text output into windows
inline constexpr std::size_t scratch_picture_size = 1920000;   // one byte per pixel of 1600 x 1200

struct tool_init_record {
    char* format_buffer = nullptr;
    std::uint8_t* scratch_picture = nullptr;
    std::string start_dir;  // current directory when tool_init began; empty until then

    // Allocator of the work buffers; tests replace it to make an allocation fail.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern tool_init_record tool_init_state;

// Frees what tool_init made and puts the state back to its initial values (tests).
void tool_init_reset();

// Starts the tool library. Returns with diagnostics.init_error 0 on success; ends the process
// through tool_exit(300) when a work buffer or the current directory is not available.
void tool_init();

// Frees everything tool_init made; every pointer it frees is reset to empty.
void tool_deinit();
