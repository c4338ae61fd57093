// Owner of the file layer's error variable.
#include "tool/file/file_exists.h"

int file_error = 0;
