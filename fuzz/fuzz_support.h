// Shared pieces of the harnesses: a per-process temporary directory, writing the input into
// a file there, and putting the emulated machine and the picture modules back to their start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tool/startup/tool_reset.h"
#include "platform/bios_video.h"
#include "platform/dpmi_memory.h"
#include "platform/vbe_layer.h"
#include "platform/vga_ports.h"
#include "tool/core/diagnostics.h"
#include "tool/core/work_buffers.h"
#include "tool/core/tool_state.h"
#include "tool/screen/font.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"

namespace fuzz_support {

inline std::string& made_dir()
{
    static std::string dir;
    return dir;
}

inline void remove_temp_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(made_dir(), ignored);
}

// The directory of this process, made on first use and removed at exit.
inline const std::string& temp_dir()
{
    if (made_dir().empty()) {
        char pattern[] = "/tmp/tarnov-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
            std::abort();
        made_dir() = made;
        std::atexit(remove_temp_dir);
    }
    return made_dir();
}

// Writes the bytes into <temp_dir>/<name> and returns the path.
inline std::string write_input(const char* name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = temp_dir() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    if (std::fclose(file) != 0)
        std::abort();
    return path;
}

inline void reset_modules()
{
    tool_reset_all();
    work_buffers.start_dir = temp_dir();
    diagnostics.verbosity = -1;
}

}  // namespace fuzz_support
