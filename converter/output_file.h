// The converter's output file, replaced whole: the source goes into a new file beside the
// target, which is renamed over the target only once it is completely written, so a run that
// fails (or is killed) part way leaves the previous output untouched.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

class output_file {
public:
    output_file() = default;
    // A file still open (not finished) is abandoned: closed, and its temporary file removed.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Opens the output named name for writing. A regular file, or a name that does not exist
    // yet, gets a new temporary file in the target's directory (a symbolic link is followed, so
    // the file it leads to is replaced and the link stays); anything else (a device, a pipe,
    // /dev/stdout) is opened directly, as is a regular file in a directory where no new file
    // can be made. Returns false when the output cannot be opened: the target is then left as
    // it was.
    [[nodiscard]] bool open(const char* name);

    // The error number of the open that failed last (errno where it failed); 0 before any failure.
    int open_error() const { return open_error_; }

    // The stream to write to; null until open succeeded.
    std::FILE* stream() const { return file_; }

    // Ends the writing. With writes_failed false it flushes and closes the file and
    // puts it in place of the target; returns true when the whole text has reached the target.
    // Otherwise, or when any of these steps fails, it returns false: a temporary file is
    // removed and the target keeps its previous content; a regular file written directly is
    // removed (only when it is still the file this run opened).
    [[nodiscard]] bool finish(bool writes_failed);

private:
    void abandon();

    std::FILE* file_ = nullptr;
    std::string target_;     // the file the output ends up in (links followed)
    std::string temporary_;  // the new file while it is written; empty when written directly
    std::string name_;       // the name as given, for a file written directly
    bool direct_regular_ = false;  // written directly and a regular file: removed when a write fails
    int open_error_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
