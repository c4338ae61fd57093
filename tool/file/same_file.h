// Whether two names lead to one existing file or directory.
#pragma once

// True when both names lead to the same existing file or directory (one device and inode),
// however they are spelled. A name that does not exist, or an empty one, gives false.
bool same_existing_file(const char* a, const char* b);
