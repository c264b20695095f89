// The entry point of libhandheld-sdl.so.
#include "device/SdlAudio.h"
#include "device/SdlDisplay.h"
#include "device/SdlModule.h"

namespace {

std::unique_ptr<device::Display> OpenDisplay(int width, int height, int scale, std::string& error) {
    return device::SdlDisplay::Open(width, height, scale, error);
}

std::unique_ptr<device::AudioPlayer> OpenAudio() {
    // SDL returns 0 on success; anything else ends here as nullptr, before a player exists.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    return std::make_unique<device::SdlAudio>();
}

constexpr device::SdlModule kModule{OpenDisplay, OpenAudio};

} // namespace

// The unmangled name must stay equal to kSdlModuleEntry, the string the loader passes to dlsym.
extern "C" __attribute__((visibility("default"))) const device::SdlModule* QuilletHandheldSdlModule() {
    return &kModule;
}
