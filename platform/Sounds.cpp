/*
 * Checks the flags, path and file content of a play request, hands accepted bytes to the installed
 * backend, and records the outcome of refused requests too.
 */
#include "platform/Sounds.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {

constexpr uint32_t kSupportedFlags =
    sound_flag::Async | sound_flag::NoDefault | sound_flag::NoStop | sound_flag::FileName;
constexpr size_t kMaxPathLength = 260;
// Key clicks are short; a longer wave file is not played.
constexpr uint64_t kMaxSoundSize = 16 << 20;

bool IsWave(std::string_view bytes) {
    // Bytes 4 to 7 hold the RIFF size and take no part in the test.
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

} // namespace

Sounds::Sounds(Device& device) : device_(device) {}

bool Sounds::PlaySound(TextView path, uint32_t flags) {
    bool played = false;
    if ((flags & ~kSupportedFlags) == 0 && !path.empty() && path.size() <= kMaxPathLength) {
        auto bytes = device_.files().ReadFile(path, kMaxSoundSize);
        if (bytes && IsWave(*bytes)) {
            played = backend_ ? backend_(*bytes, (flags & sound_flag::Async) != 0) : true;
        }
    }
    // Cutting the path bounds the record: a refused path of 300 units is kept as its first 260.
    records_.push_back({Text(path.substr(0, kMaxPathLength)), flags, played});
    return played;
}

} // namespace platform
