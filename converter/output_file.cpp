// The converter's output file: written beside the target and renamed over it when complete.
#include "converter/output_file.h"

#include <fcntl.h>
#ifdef __EMSCRIPTEN__
// The browser build's C library has no Linux headers; the value is Linux's procfs magic.
#define PROC_SUPER_MAGIC 0x9fa0
#else
#include <linux/magic.h>
#endif
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// Links followed at most, as the kernel does for one path.
constexpr int max_link_hops = 40;

std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The links under /proc (behind /dev/stdout and /dev/fd/N) name an open file, not a path: what
// they lead to cannot be replaced by another file, only written.
bool on_proc(const std::string& directory)
{
    struct statfs info {};
    return statfs(directory.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Where the output goes: a regular file (or a file yet to be made) at path is replaced;
// everything else is written directly under the name as given.
struct destination {
    bool replace = false;
    bool exists = false;
    std::string path;
    struct stat info {};
};

destination resolve(const char* name)
{
    destination d;
    if (name[0] == '\0')
        return d;
    std::string path = name;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            // A name that does not exist yet becomes a new file; any other trouble is left to
            // the direct open, which reports it.
            if (errno == ENOENT) {
                d.replace = true;
                d.path = path;
            }
            return d;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (S_ISREG(info.st_mode)) {
                d.replace = true;
                d.exists = true;
                d.path = path;
                d.info = info;
            }
            return d;
        }
        if (on_proc(directory_of(path)))
            return d;
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link)
            return d;
        const std::string next(link, static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : directory_of(path) + "/" + next;
    }
    return d;  // a loop of links: the direct open reports it
}

// Permissions of a new file as open() would give it: 0666 less the process's umask.
mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

output_file::~output_file()
{
    if (file_ != nullptr)
        abandon();
}

bool output_file::open(const char* name)
{
    if (name == nullptr || file_ != nullptr) {
        open_error_ = EINVAL;
        return false;
    }
    name_ = name;
    const destination d = resolve(name);
    if (d.replace) {
        // A file this run could not write keeps its refusal, as opening it would have given.
        if (d.exists && faccessat(AT_FDCWD, d.path.c_str(), W_OK, AT_EACCESS) != 0) {
            open_error_ = errno;
            return false;
        }
        std::string pattern = directory_of(d.path) + "/.tarnov-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            bool ready = true;
            if (d.exists) {
                // The owner is kept where the process may give files away (as root); the mode
                // is set after it, since a change of owner clears the set-id bits.
                struct stat made {};
                if (fstat(fd, &made) == 0 && (made.st_uid != d.info.st_uid || made.st_gid != d.info.st_gid))
                    (void)fchown(fd, d.info.st_uid, d.info.st_gid);
                ready = fchmod(fd, d.info.st_mode & 07777) == 0;
            } else {
                ready = fchmod(fd, new_file_mode()) == 0;
            }
            std::FILE* file = ready ? fdopen(fd, "wb") : nullptr;
            if (file != nullptr) {
                file_ = file;
                target_ = d.path;
                temporary_ = pattern;
                return true;
            }
            close(fd);
            unlink(pattern.c_str());
        }
        // No new file can be made beside the target (a directory without write permission
        // that holds a writable file, say): the target is written in place, as it always was.
    }

    file_ = std::fopen(name, "wb");
    if (file_ == nullptr) {
        open_error_ = errno;
        return false;
    }
    struct stat info {};
    if (fstat(fileno(file_), &info) == 0 && S_ISREG(info.st_mode)) {
        direct_regular_ = true;
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    return true;
}

bool output_file::finish(bool writes_failed)
{
    if (file_ == nullptr)
        return false;
    std::FILE* file = file_;
    file_ = nullptr;
    bool complete = !writes_failed && std::fflush(file) == 0;
    // The new file is renamed over the target only after it is flushed and closed, so a failed
    // or killed run never leaves a partial target. It is not synced: a sync costs a few
    // milliseconds per run, more than the whole conversion, and a rename over an existing
    // file already makes ext4 write the new data before the new name.
    complete = std::fclose(file) == 0 && complete;

    if (!temporary_.empty()) {
        const std::string temporary = temporary_;
        temporary_.clear();
        // The directory is not synced after the rename: a crash then leaves the old file or
        // the new one, each whole, and a run stays quick.
        if (complete && std::rename(temporary.c_str(), target_.c_str()) == 0)
            return true;
        unlink(temporary.c_str());
        return false;
    }
    // Written directly: only a regular file that is still the one opened is removed, never a
    // device or a file that has taken its name since.
    struct stat info {};
    if (!complete && direct_regular_ && lstat(name_.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_dev == device_ && info.st_ino == inode_)
        std::remove(name_.c_str());
    return complete;
}

void output_file::abandon()
{
    std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
}
