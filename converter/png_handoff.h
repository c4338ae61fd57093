// The hand-off of PNG runs: the usual program is linked statically and carries no PNG support,
// since libspng exists only as a shared library; a run that may read or write a PNG file is
// handed, before it prints anything, to its twin tarnov-png, the same converter linked
// dynamically, which loads libspng. The twin gets the same arguments (argv[0] included), so its
// console text, files and exit status are the run's own.
#pragma once

#include <string>

// The twin's file name, beside the program in the build tree.
inline constexpr const char* png_twin_name = "tarnov-png";

// Whether the run may involve a PNG file: at least an infile and an outfile, and either the
// infile is a regular file that begins with the PNG signature or an option -v (any prefix,
// either letter case) names a file ending in ".png". A run that stops before the picture is
// read is handed over as well: the twin stops in the same way.
bool run_may_need_png(int argc, char** argv);

// The twin's path for the program at self (its own path): beside it, else in the installed
// libexec directory relative to it (TARNOV_TWIN_FROM_BINDIR). Returns the first that exists as
// an executable file, or an empty string.
std::string png_twin_path(const std::string& self);

// Replaces the process by the twin when the run may need PNG support. Returns only when it
// need not or the twin cannot be started; the program then runs the conversion itself and
// refuses PNG files as having no PNG support.
void hand_png_run_to_twin(int argc, char** argv);
