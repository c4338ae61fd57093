// The conversion run: the program's entry behind main.
#pragma once

// Runs one conversion for the argument vector; returns the process exit status.
int tarnov_main(int argc, char** argv);
