// Serializes the use of the parser's temporary files "parse.tm1" and "parse.tmp" among
// processes that parse in the same current directory (many conversions started at once, as
// make -j does). The lock is an advisory flock on the current directory itself, so it adds no
// file: the names of the temporary files and what a parse leaves on disk stay as they are.
#pragma once

// Takes the lock, waiting while another process holds it; a nested call in the same process
// only counts. Returns true when the lock is held, false when the directory cannot be locked
// (a file system without flock, say): the parse then goes on unserialized, as a single parse
// always may. Every call is matched by one temp_file_lock_release, whatever it returned.
bool temp_file_lock_acquire();

// Ends one temp_file_lock_acquire; the last one frees the lock. Does nothing when none is open.
void temp_file_lock_release();

// Frees any lock held and forgets every acquire (tests, tool_reset_all).
void temp_file_lock_reset();

// Test hook: while set, the directory cannot be locked.
extern bool temp_file_lock_fails;

// Holds the lock for its lifetime.
class temp_file_lock_guard {
public:
    temp_file_lock_guard() { (void)temp_file_lock_acquire(); }
    ~temp_file_lock_guard() { temp_file_lock_release(); }
    temp_file_lock_guard(const temp_file_lock_guard&) = delete;
    temp_file_lock_guard& operator=(const temp_file_lock_guard&) = delete;
};
