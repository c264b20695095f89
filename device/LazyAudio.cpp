/*
 * Opens the host's audio on a background thread at construction; the first Play waits for that
 * work to end and keeps the resulting player for later calls.
 */
#include "device/LazyAudio.h"

#include "device/SdlModuleLoader.h"

#include <cstdio>

namespace device {

namespace {

std::unique_ptr<AudioPlayer> OpenAudio() {
    std::string error;
    const SdlModule* module = LoadSdlModule(error);
    if (!module) {
        std::fprintf(stderr, "handheld: no sound: %s\n", error.c_str());
        return nullptr;
    }
    // A host without audio stays quiet, as it always has.
    return module->openAudio();
}

} // namespace

LazyAudio::LazyAudio() : opening_(std::async(std::launch::async, OpenAudio)) {}

bool LazyAudio::Play(std::string_view waveBytes) {
    // A future's get() works only once, so opened_ guards it even when the player is null.
    if (!opened_) {
        player_ = opening_.get();
        opened_ = true;
    }
    return player_ ? player_->Play(waveBytes) : true;
}

} // namespace device
