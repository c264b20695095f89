// Plays the device's sounds on the host.
#pragma once

#include <string_view>

namespace device {

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    // Plays wave file bytes; each sound replaces the one before, as key
    // clicks should. False when the host cannot play them.
    virtual bool Play(std::string_view waveBytes) = 0;
};

} // namespace device
