// The file layer's error variable and the test whether a file can be opened.
#pragma once

// Error variable of the file layer; every file and directory operation sets it (0 on success).
extern int file_error;

// Returns 1 when the file can be opened for reading (it is closed again at once), else 0;
// file_error becomes 0 either way.
int file_exists(const char* name);
