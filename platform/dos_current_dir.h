// DOS "get current directory" mapped onto POSIX.
#pragma once

#include <string>

// Stores the process's current directory (any length) into dir; returns false when it cannot be read.
bool dos_get_current_dir(std::string& dir);
