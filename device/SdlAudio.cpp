/*
 * Plays one WAV sound at a time, keeping the output device open between sounds, reopening it when
 * the format changes and dropping whatever is still queued.
 */
#include "device/SdlAudio.h"

namespace device {

SdlAudio::~SdlAudio() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
    }
    // Opened for this player (see the module's entry).
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Play(std::string_view waveBytes) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(waveBytes.data(), static_cast<int>(waveBytes.size()));
    // The 1 makes SDL close the stream, even when loading fails.
    if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
        return false;
    }
    if (device_ && !SameFormat(spec)) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (!device_) {
        device_ = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
        spec_ = spec;
    }
    bool played = false;
    if (device_) {
        SDL_ClearQueuedAudio(device_);
        // Queueing copies the samples, so the buffer can be freed while they play.
        played = SDL_QueueAudio(device_, buffer, length) == 0;
        // SDL opens devices paused, so playback needs this.
        SDL_PauseAudioDevice(device_, 0);
    }
    SDL_FreeWAV(buffer);
    return played;
}

bool SdlAudio::SameFormat(const SDL_AudioSpec& spec) const {
    return spec.freq == spec_.freq && spec.format == spec_.format && spec.channels == spec_.channels;
}

} // namespace device
