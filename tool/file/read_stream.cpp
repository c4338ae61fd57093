// Opening a file with stdio at the least cost in system calls.
#include "tool/file/read_stream.h"

#include <sys/stat.h>

// Opens files around a buffer the caller supplies and measures them through the open descriptor
// rather than the name, giving -1 where there is no descriptor to ask, as for a null file or a
// memory stream.
long long regular_file_size(std::FILE* file)
{
    const int descriptor = file != nullptr ? fileno(file) : -1;
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(info.st_size);
}

std::FILE* open_buffered(const char* name, const char* mode, char* buffer, std::size_t buffer_size)
{
    std::FILE* file = name != nullptr ? std::fopen(name, mode) : nullptr;
    // setvbuf has to come before any other operation on the stream. Without a usable buffer the
    // stream keeps stdio's own.
    if (file != nullptr && buffer != nullptr && buffer_size > 0)
        (void)std::setvbuf(file, buffer, _IOFBF, buffer_size);
    return file;
}

std::FILE* open_for_reading(const char* name, char* buffer, std::size_t buffer_size, long long& size)
{
    std::FILE* file = open_buffered(name, "rb", buffer, buffer_size);
    size = file != nullptr ? regular_file_size(file) : -1;
    return file;
}
