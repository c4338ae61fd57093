// DOS low-level file services mapped onto POSIX file descriptors.
#include "platform/dos_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int posix_flags(int flags)
{
    int result = 0;
    switch (flags & dos_o_access_mask) {
    case dos_o_wronly: result = O_WRONLY; break;
    case dos_o_rdwr: result = O_RDWR; break;
    default: result = O_RDONLY; break;
    }
    if (flags & dos_o_append)
        result |= O_APPEND;
    if (flags & dos_o_creat)
        result |= O_CREAT;
    if (flags & dos_o_trunc)
        result |= O_TRUNC;
    if (flags & dos_o_excl)
        result |= O_EXCL;
    return result | O_CLOEXEC;
}

}  // namespace

int dos_open(const char* name, int flags, int permission)
{
    if (name == nullptr)
        return -1;
    // DOS knows only "read-only" or not: a file created without write permission is read-only
    // for everybody, one with it is an ordinary file (the umask still applies).
    const mode_t mode = (permission & dos_s_iwrite) ? 0666 : 0444;
    int handle;
    do
        handle = ::open(name, posix_flags(flags), mode);
    while (handle < 0 && errno == EINTR);
    return handle < 0 ? -1 : handle;
}

int dos_read(int handle, void* buffer, std::uint32_t n)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::uint32_t done = 0;
    // A request is served as far as the file allows; POSIX may deliver it in pieces.
    while (done < n) {
        const ssize_t got = ::read(handle, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? static_cast<int>(done) : -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::uint32_t>(got);
    }
    return static_cast<int>(done);
}

int dos_write(int handle, const void* buffer, std::uint32_t n)
{
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::uint32_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(handle, in + done, n - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? static_cast<int>(done) : -1;
        }
        if (put == 0)
            break;
        done += static_cast<std::uint32_t>(put);
    }
    return static_cast<int>(done);
}

std::int64_t dos_seek(int handle, std::int64_t offset, int origin)
{
    int whence = SEEK_SET;
    if (origin == dos_seek_cur)
        whence = SEEK_CUR;
    else if (origin == dos_seek_end)
        whence = SEEK_END;
    const off_t result = ::lseek(handle, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<std::int64_t>(result);
}

int dos_close(int handle)
{
    return ::close(handle) == 0 ? 0 : -1;
}

int dos_delete(const char* name)
{
    if (name == nullptr)
        return -1;
    return ::unlink(name) == 0 ? 0 : -1;
}
