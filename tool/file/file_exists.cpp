// file_exists: can the file be opened for reading?
#include "tool/file/file_exists.h"

#include <cstdio>
#include <sys/stat.h>

int file_exists(const char* name)
{
    file_error = 0;
    if (name == nullptr)
        return 0;
    // Only regular files count: a directory opens for reading on POSIX (not on DOS) but holds
    // nothing to read, and opening a FIFO or a device could block or never end.
    struct stat info{};
    if (stat(name, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    return 1;
}
