// The statically linked program's stand-in for the libspng loader: a static program cannot load
// shared libraries soundly, so it has no PNG support of its own and hands every run that may
// need it to its dynamically linked twin (converter/png_handoff.h). This file takes the place of
// spng_library.cpp in that program only: linked before the toolkit's libraries, it keeps the
// loader and with it dlopen out of the program.
#include "tool/picture/png/spng_library.h"

spng_library_record spng_library_state;

const char* const png_support_missing_text = "PNG support needs tarnov-png (not found beside tarnov) and libspng";

void spng_library_reset()
{
    spng_library_state = spng_library_record{};
}

const spng_routines* spng_library()
{
    spng_library_state.tried = true;
    return nullptr;
}
