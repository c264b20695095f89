// The shared library is the host library whole, with the parts it links;
// this file only gives the target a source of its own.
#include "quillet/host/ServerExports.h"
