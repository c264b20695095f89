// The program is the activator's static library whole; this file only
// gives the target a source of its own.
#include "ambit/Ambit.h"
