// same_existing_file: the device and inode of both names compared.
#include "tool/file/same_file.h"

#include <sys/stat.h>

bool same_existing_file(const char* a, const char* b)
{
    struct stat sa {}, sb {};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
