// The part of the handheld that needs SDL: its window (for hosts without an
// X display) and its audio. It is a module of its own, libhandheld-sdl.so
// among the program's libraries (program/InstallLayout.h), loaded only when one of the two is wanted, so that
// the program does not load SDL and the many libraries it brings at start.
#pragma once

#include "device/AudioPlayer.h"
#include "device/Display.h"

#include <memory>
#include <string>

namespace device {

struct SdlModule {
    // nullptr with `error` set when no display can be opened; the window
    // shows with the first Present.
    std::unique_ptr<Display> (*openDisplay)(int width, int height, int scale, std::string& error);
    // nullptr when the host has no audio.
    std::unique_ptr<AudioPlayer> (*openAudio)();
};

inline constexpr const char* kSdlModuleFile = "libhandheld-sdl.so";
inline constexpr const char* kSdlModuleEntry = "QuilletHandheldSdlModule";

} // namespace device

// The module's one exported symbol.
extern "C" const device::SdlModule* QuilletHandheldSdlModule();
