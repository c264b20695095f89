// Wave sounds played by device file name. A sound plays when its file is a
// readable RIFF/WAVE file: the backend that the handheld installs plays the
// bytes (through the host's audio); with no backend the sound counts as
// played silently, which is what headless runs want. Every call is recorded
// with whether it played.
//
// Only playing from a file is supported; the memory, loop and alias forms
// are refused (false), as is an empty or oversized path.
#pragma once

#include "platform/Forward.h"
#include "platform/RecentRecords.h"
#include "platform/Text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace sound_flag {
constexpr uint32_t Sync = 0x0;
constexpr uint32_t Async = 0x1;
constexpr uint32_t NoDefault = 0x2;
constexpr uint32_t Memory = 0x4;
constexpr uint32_t Loop = 0x8;
constexpr uint32_t NoStop = 0x10;
constexpr uint32_t Alias = 0x10000;
constexpr uint32_t FileName = 0x20000;
} // namespace sound_flag

struct SoundRecord {
    Text path;
    uint32_t flags = 0;
    bool played = false;
};

class Sounds {
  public:
    // Plays the wave file's bytes; `async` asks not to wait for the end.
    // Answers whether it played.
    using Backend = std::function<bool(std::string_view waveBytes, bool async)>;

    explicit Sounds(Device& device);

    bool PlaySound(TextView path, uint32_t flags);

    void SetBackend(Backend backend) { backend_ = std::move(backend); }
    const RecentRecords<SoundRecord>& Played() const { return records_; }
    void ClearRecords() { records_.clear(); }

  private:
    Device& device_;
    Backend backend_;
    RecentRecords<SoundRecord> records_;
};

} // namespace platform
