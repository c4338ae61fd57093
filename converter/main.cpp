// tarnov: PCX picture 20 or 40 pixels wide in, Atari 2600 playfield assembler source out.
#include "converter/conversion_run.h"
#include "converter/png_handoff.h"

int main(int argc, char** argv)
{
#ifdef TARNOV_PNG_HANDOFF
    // The statically linked program: runs that may read or write PNG go to the twin.
    hand_png_run_to_twin(argc, argv);
#endif
    return tarnov_main(argc, argv);
}
