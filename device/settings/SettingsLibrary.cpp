// The settings program's entry point as a device program.
#include "device/settings/SettingsProgram.h"

extern "C" int DeviceProgramMain(const char16_t* commandLine) {
    return settings::RunSettings(commandLine ? platform::TextView(commandLine) : platform::TextView());
}
