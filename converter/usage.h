// The usage text of the converter.
#pragma once

// Prints the usage text to standard output. The caller ends the process with status 1.
void print_usage();
