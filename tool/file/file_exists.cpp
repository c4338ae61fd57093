// file_exists: can the file be opened for reading?
#include "tool/file/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Whether it opens for reading is asked without opening it: the same answer for the
    // process's effective identity, in one call instead of an open and a close.
    return faccessat(AT_FDCWD, name, R_OK, AT_EACCESS) == 0 ? 1 : 0;
}
