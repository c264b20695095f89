// Questions to the host's fontconfig about which font file holds a face.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct FontconfigLibrary;

struct FontconfigFace {
    std::filesystem::path file;
    int32_t index = 0;
};

// fontconfig's best scalable face for a family, an OpenType weight and a
// slant. Unless `anyFamily`, a face of another family (fontconfig's
// substitute) is no answer.
std::optional<FontconfigFace> MatchThroughFontconfig(const FontconfigLibrary& fc, const std::string& family,
                                                     int32_t weight, bool italic, bool anyFamily);

// The file of a family's regular face installed on the host ("DejaVu
// Sans"); none when fontconfig cannot be loaded or has no such family.
std::optional<std::filesystem::path> HostFontFile(const std::string& family);

} // namespace platform
