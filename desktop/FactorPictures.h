// The skins' pictures at the factor the desktop draws the panels at. The
// shipped skins come with their descriptions: their pictures are drawn at
// the factor once and kept in the user's cache (skingen's
// SkinPictureCache), and copied from there into the device's skin folder
// under the names the keyboard takes at that factor
// (skin::FactorPictureName), where they are not there already as they are
// in the cache.
#pragma once

#include "platform/Device.h"

#include <filesystem>
#include <string>

namespace desktop {

// Has the keyboard draw its panels at `factor` from its next Select on (0
// for its display scale): the string value "display_factor" of its
// settings key.
void SetDeviceDisplayFactor(platform::Device& device, double factor);

// $XDG_CACHE_HOME/quillet-desktop/skins (~/.cache/... without it).
std::filesystem::path SkinCacheFolder();

// Does so for every description in `descriptions` (NAME.skin) whose skin
// the device has installed, with the fonts of `fontFolder`. Empty when all
// went well, else what went wrong, a line for each skin that failed (it
// keeps its own pictures, drawn at its own scale).
std::string InstallFactorPictures(platform::Device& device, const std::filesystem::path& descriptions,
                                  const std::filesystem::path& fontFolder,
                                  const std::filesystem::path& cacheFolder, double factor);

} // namespace desktop
