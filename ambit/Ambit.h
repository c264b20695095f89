// Ambit, the activator: a device program with no window that makes Quillet
// the current input method of the soft input panel through the shell's SIP
// call (action 226 with Quillet's class identifier). It runs from the
// start-up folder at every boot; it takes no arguments, prints nothing and
// always ends with 0, also when Quillet is not registered.
#pragma once

extern "C" int DeviceProgramMain(const char16_t* commandLine);
