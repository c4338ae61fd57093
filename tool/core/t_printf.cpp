// The console message routine with its verbosity filter.
#include <cstdarg>
#include <cstdio>

#include "tool/core/diagnostics.h"

// Formats each message into the shared diagnostics buffer, even one the filter then keeps off the
// console, so every call replaces the previous text.
int t_printf(int level, const char* format, ...)
{
    char* buffer = diagnostics.text_buffer;
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof diagnostics.text_buffer, format, args);
    va_end(args);
    // A length equal to the buffer size is already too long, because the terminator needs a byte.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof diagnostics.text_buffer)
        std::snprintf(buffer, sizeof diagnostics.text_buffer, "%s", "t_printf() Text buffer overflow");

    if (diagnostics.verbosity >= level && !diagnostics.quiet)
        std::printf("%s", buffer);
    std::fflush(nullptr);
    return length;
}
