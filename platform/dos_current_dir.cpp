// DOS "get current directory" mapped onto POSIX getcwd, growing the buffer as needed.
#include "platform/dos_current_dir.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

bool dos_get_current_dir(std::string& dir)
{
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
    dir = buffer.data();
    return true;
}
