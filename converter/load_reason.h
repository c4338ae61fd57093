// The line after "Error loading picture file": why the picture was not loaded, worked out from
// the reader's result code and a look at the file.
#pragma once

#include <string>

// The reason line (ending in "\n") for a picture the loader refused with code. Looks at the file
// only when it is a regular file, so a pipe or device is never read again.
std::string picture_load_reason(const char* name, int code);

// The reason line of an output file that did not open: the system's text for the error number
// of the failed open, as a sentence.
std::string output_open_reason(int error_number);
