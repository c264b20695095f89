// Finds and loads libhandheld-sdl.so, once, from the folder of the running
// program.
#pragma once

#include "device/SdlModule.h"

#include <string>

namespace device {

// The module, or nullptr with `error` saying why it cannot be had (the
// same answer on every call). Safe to call from any thread.
const SdlModule* LoadSdlModule(std::string& error);

} // namespace device
