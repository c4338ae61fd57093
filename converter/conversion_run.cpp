// The conversion run: command line, toolkit start, picture load, encoding, output.
#include "converter/conversion_run.h"

int tarnov_main(int, char**)
{
    return 0;
}
