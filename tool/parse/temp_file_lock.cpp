// The lock over the parser's temporary files: flock on the current directory.
#include "tool/parse/temp_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct temp_file_lock_record {
    int directory = -1;  // the current directory, open while any acquire is outstanding
    int depth = 0;       // acquires not yet released
};

temp_file_lock_record lock_state;

}  // namespace

bool temp_file_lock_fails = false;

bool temp_file_lock_acquire()
{
    temp_file_lock_record& s = lock_state;
    if (s.depth++ > 0)
        return s.directory >= 0;
    if (temp_file_lock_fails)
        return false;
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        close(fd);
        return false;
    }
    s.directory = fd;
    return true;
}

void temp_file_lock_release()
{
    temp_file_lock_record& s = lock_state;
    if (s.depth == 0 || --s.depth > 0)
        return;
    if (s.directory >= 0) {
        // Closing the last descriptor of the lock frees it.
        close(s.directory);
        s.directory = -1;
    }
}

void temp_file_lock_reset()
{
    if (lock_state.directory >= 0)
        close(lock_state.directory);
    lock_state = temp_file_lock_record{};
    temp_file_lock_fails = false;
}
