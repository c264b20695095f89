// The host's audio, opened in the background: loading SDL's module and
// starting its audio takes tens of milliseconds, which the first picture
// should not wait for. The first sound waits for it if it is not ready
// yet, so that no key click is lost.
#pragma once

#include "device/AudioPlayer.h"

#include <future>
#include <memory>
#include <string_view>

namespace device {

class LazyAudio {
  public:
    // Starts opening the audio on a thread of its own.
    LazyAudio();
    LazyAudio(const LazyAudio&) = delete;
    LazyAudio& operator=(const LazyAudio&) = delete;
    ~LazyAudio() = default;

    // Plays the wave bytes; true without a sound when the host has no audio
    // (as a device without a speaker), false when the host failed to play
    // them.
    bool Play(std::string_view waveBytes);

  private:
    std::future<std::unique_ptr<AudioPlayer>> opening_;
    std::unique_ptr<AudioPlayer> player_;
    bool opened_ = false;
};

} // namespace device
