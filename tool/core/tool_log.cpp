// tool_log_init and tool_exit: the start video mode, the fatal exit report and its log file.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/bios_video.h"
#include "platform/dos_current_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/keyboard_handler.h"

void tool_log_init()
{
    diagnostics.start_video_mode = bios_get_video_mode();
    diagnostics.text_buffer[0] = '\0';
    // Without a readable current directory the log goes to the relative name, that is, wherever
    // the process stands when it exits. The path has no length limit: deep directories keep
    // their whole name instead of being cut at 255 characters.
    std::string dir;
    if (dos_get_current_dir(dir)) {
        if (dir.empty() || dir.back() != '/')
            dir += '/';
        diagnostics.log_path = dir + diagnostics.log_name;
    } else {
        diagnostics.log_path = diagnostics.log_name;
    }
}

namespace {

// Current local time as "Www Mmm dd hh:mm:ss yyyy\n", 24 characters plus the line feed.
std::string log_date()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

[[noreturn]] void log_failure(const char* message)
{
    bios_set_video_mode(diagnostics.start_video_mode);
    keyboard_handler_remove();
    std::printf("%s", message);
    std::exit(1);
}

}  // namespace

void tool_exit(int code)
{
    bios_set_video_mode(diagnostics.start_video_mode);
    std::printf("\ntool_exit() invoked!!!");
    std::printf("\nTo get more information, please compile with \n #define T_DEBUG_ALLOW");
    std::printf("\nError: %s", error_name(code));

    const char* path = diagnostics.log_path.empty() ? diagnostics.log_name.c_str()
                                                    : diagnostics.log_path.c_str();
    if (diagnostics.log_first_open) {
        std::FILE* log = std::fopen(path, "w");
        if (log == nullptr)
            log_failure("\nCouldn't open log file... (exiting)");
        std::fprintf(log, "\n************** LOGDATE: %s", log_date().c_str());
        std::fclose(log);
        diagnostics.log_first_open = false;
    }
    std::FILE* log = std::fopen(path, "a");
    if (log == nullptr)
        log_failure("\nCouldn't append log file (exiting)... (exiting)");
    std::fprintf(log, "\ntool_exit() invoked!!!");
    std::fprintf(log, "\nTo get more information, please compile with \n #define T_DEBUG");
    std::fprintf(log, "\nError: %s", error_name(code));
    std::fclose(log);
    keyboard_handler_remove();
    std::exit(code);
}
