// file_exists: can the file be opened for reading?
#include "tool/file/file_exists.h"

#include <cstdio>

int file_exists(const char* name)
{
    file_error = 0;
    if (name == nullptr)
        return 0;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    return 1;
}
