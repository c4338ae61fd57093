// One reset of the whole tool library and its emulated platform, for tests and fuzz harnesses.
#pragma once

// Frees what every module holds and puts every module, then the emulated machine, back to its
// initial state. Modules are reset from the top down: a module is reset before the modules whose
// routines its reset calls, so nothing is freed through a module that was already reset.
void tool_reset_all();
