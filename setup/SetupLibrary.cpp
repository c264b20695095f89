// The shared library is made of the hook library whole; this file only
// gives the target a source of its own.
#include "setup/SetupHooks.h"
