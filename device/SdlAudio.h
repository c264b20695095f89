// The host's audio through SDL's audio queue; SDL's audio is started for it
// and stopped with it.
#pragma once

#include "device/AudioPlayer.h"

#include <SDL.h>

namespace device {

class SdlAudio final : public AudioPlayer {
  public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    bool Play(std::string_view waveBytes) override;

  private:
    bool SameFormat(const SDL_AudioSpec& spec) const;

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
};

} // namespace device
