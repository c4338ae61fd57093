// The toolkit's shared work buffers and its start directory: made by start-up, used by the text
// output and the memory pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t format_buffer_size = 2000;        // formatted text output into windows
inline constexpr std::size_t scratch_picture_size = 1920000;   // one byte per pixel of 1600 x 1200

struct work_buffers_record {
    char* format_buffer = nullptr;              // format_buffer_size bytes; null before start-up
    std::uint8_t* scratch_picture = nullptr;    // scratch_picture_size bytes; null before start-up
    std::string start_dir;  // current directory when tool_init began; empty until then
};

extern work_buffers_record work_buffers;

// Frees both buffers and empties the start directory (tests and shut-down).
void work_buffers_free();
