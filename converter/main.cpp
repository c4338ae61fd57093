// tarnov: PCX picture 20 or 40 pixels wide in, Atari 2600 playfield assembler source out.
#include "converter/conversion_run.h"

int main(int argc, char** argv)
{
    return tarnov_main(argc, argv);
}
