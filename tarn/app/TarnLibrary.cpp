// The program's entry point as a device program.
#include "tarn/app/TarnProgram.h"

extern "C" int DeviceProgramMain(const char16_t*) {
    return tarn::RunTarn();
}
