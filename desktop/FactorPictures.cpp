#include "desktop/FactorPictures.h"

#include "SkinPictureCache.h"
#include "platform/FileSystem.h"
#include "platform/HostFile.h"
#include "platform/Registry.h"
#include "skin/InstallPaths.h"
#include "skin/ModuleValues.h"
#include "skin/SkinFile.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace desktop {

namespace {

constexpr uint64_t kMaxPictureSize = uint64_t{64} << 20;

// The device's skin folder, as the keyboard's settings key names it.
platform::Text DeviceSkinFolder(platform::Device& device) {
    std::optional<platform::Text> install = device.registry().ReadText(
        platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet", u"install_path");
    skin::Module().InstallFolder = install.value_or(skin::Module().InstallFolder);
    return skin::SkinFolder();
}

} // namespace

void SetDeviceDisplayFactor(platform::Device& device, double factor) {
    platform::Registry& registry = device.registry();
    platform::RegistryKey key = 0;
    if (registry.CreateKey(platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet", &key) !=
        platform::RegistryResult::Success) {
        return;
    }
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), factor);
    const platform::Text text = platform::FromUtf8(std::string_view(digits.data(), end));
    registry.SetValue(key, u"display_factor", platform::registry_type::String, text.c_str(),
                      static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)));
    registry.CloseKey(key);
}

std::filesystem::path SkinCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path folder;
    if (cache != nullptr && *cache == '/') {
        folder = cache;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home != nullptr ? home : "/tmp") / ".cache";
    }
    return folder / "quillet-desktop" / "skins";
}

std::string InstallFactorPictures(platform::Device& device, const std::filesystem::path& descriptions,
                                  const std::filesystem::path& fontFolder,
                                  const std::filesystem::path& cacheFolder, double factor) {
    platform::FileSystem& files = device.files();
    const platform::Text folder = DeviceSkinFolder(device);
    std::string problems;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(descriptions, error)) {
        if (entry.path().extension() != ".skin" ||
            !files.Status(folder + platform::FromUtf8(entry.path().stem().string()) + u".sip")) {
            continue;
        }
        const skingen::CachedPictures cached =
            skingen::CachedSkinPictures(cacheFolder, entry.path(), fontFolder, factor);
        if (cached.folder.empty()) {
            problems += entry.path().stem().string() + ": " + cached.error + "\n";
            continue;
        }
        for (const std::filesystem::directory_entry& picture :
             std::filesystem::directory_iterator(cached.folder, error)) {
            const std::string name = picture.path().filename().string();
            if (picture.path().extension() != ".png") {
                continue;
            }
            const platform::Text target = folder + skin::FactorPictureName(platform::FromUtf8(name), factor);
            const std::optional<std::string> want =
                platform::ReadHostFileBytes(picture.path(), kMaxPictureSize);
            if (!want) {
                problems += name + ": cannot be read from the cache\n";
                continue;
            }
            const std::optional<std::string> have = files.ReadFile(target, kMaxPictureSize);
            if (have == want) {
                continue;
            }
            std::string reason;
            if (!files.ImportHostFile(picture.path(), target, &reason)) {
                problems += name + ": " + reason + "\n";
            }
        }
    }
    return problems;
}

} // namespace desktop
