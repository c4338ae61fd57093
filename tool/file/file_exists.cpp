// file_exists: can the file be opened for reading?
#include "tool/file/file_exists.h"

#include <cstdio>
#include <sys/stat.h>

int file_exists(const char* name)
{
    file_error = 0;
    if (name == nullptr)
        return 0;
    // A directory opens for reading on POSIX but not on DOS, and nothing can be read from it.
    struct stat info{};
    if (stat(name, &info) == 0 && S_ISDIR(info.st_mode))
        return 0;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    return 1;
}
