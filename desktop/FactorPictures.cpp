/*
 * Fills the device's skin folder with pictures drawn at one factor, in two passes. The first takes
 * the `.skin` descriptions whose `.sip` is installed and imports the cached drawings that differ
 * from the device's copies; the second takes the installed `.sip` skins without a description and
 * scales their own pictures. Both write under the names skin::FactorPictureName gives and gather
 * failures in one string, going on with the next picture or skin. SetDeviceDisplayFactor stands
 * apart: it only stores the factor in the registry, and the passes take theirs as a parameter.
 */
#include "desktop/FactorPictures.h"

#include "SkinPictureCache.h"
#include "desktop/PictureScaler.h"
#include "platform/FileSystem.h"
#include "platform/HostFile.h"
#include "platform/PngWriter.h"
#include "platform/Registry.h"
#include "skin/InstallPaths.h"
#include "skin/ModuleValues.h"
#include "skin/SkinFile.h"
#include "skin/SkinImage.h"
#include "skin/SkinTable.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace desktop {

namespace {

// 64 MiB (67,108,864 bytes), the limit given to each file read here, skin tables and pictures
// alike.
constexpr uint64_t kMaxPictureSize = uint64_t{64} << 20;

// The device's skin folder, as the keyboard's settings key names it.
platform::Text DeviceSkinFolder(platform::Device& device) {
    std::optional<platform::Text> install = device.registry().ReadText(
        platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet", u"install_path");
    // Set before SkinFolder() is asked, and it stays set after the return. Without a registry
    // value the folder already in the module values is kept.
    skin::Module().InstallFolder = install.value_or(skin::Module().InstallFolder);
    return skin::SkinFolder();
}

// Whether `target` (a host file) is at least as new as `source`.
bool UpToDate(const std::filesystem::path& target, const std::filesystem::path& source) {
    std::error_code error;
    const auto made = std::filesystem::last_write_time(target, error);
    // A target that does not exist yet ends here, so it counts as out of date and gets made.
    if (error) {
        return false;
    }
    const auto changed = std::filesystem::last_write_time(source, error);
    // Equal times count as up to date; a source whose time cannot be read does not.
    return !error && made >= changed;
}

// Scales the pictures of a skin that comes only as pictures to the factor:
// from its high-resolution pictures where it has them.
void ScaleOwnSkin(platform::FileSystem& files, const platform::Text& folder, const std::string& skinName,
                  const std::filesystem::path& scratch, double factor, std::string& problems) {
    const std::optional<std::string> bytes =
        files.ReadFile(folder + platform::FromUtf8(skinName) + u".sip", kMaxPictureSize);
    // A skin file that cannot be read is passed over without a line in `problems`.
    if (!bytes) {
        return;
    }
    const skin::SkinTable table = skin::SkinFile(*bytes).ReadTable();
    for (const auto& [element, entry] : table.Pictures()) {
        const platform::Text target = folder + skin::FactorPictureName(entry.fileName, factor);
        platform::Text source = folder + skin::VgaPictureName(entry.fileName);
        // Pixels of the picture for one design pixel: 2 for the VGA picture, 1 for the plain one
        // taken when the device has no VGA picture. The sizes below are divided by it, so both
        // sources lead to the same target size.
        int32_t sourceScale = 2;
        if (!files.Status(source)) {
            source = folder + entry.fileName;
            sourceScale = 1;
        }
        const std::optional<std::filesystem::path> targetHost = files.HostPath(target);
        const std::optional<std::filesystem::path> sourceHost = files.HostPath(source);
        // A source without a host path is skipped silently. A target without one cannot be
        // compared by time, so it is scaled again.
        if (!sourceHost || (targetHost && UpToDate(*targetHost, *sourceHost))) {
            continue;
        }
        skin::SkinImage image;
        const std::optional<std::string> png = files.ReadFile(source, kMaxPictureSize);
        if (!png || !image.LoadPngBytes(*png)) {
            problems += platform::ToUtf8(entry.fileName) + ": cannot be read\n";
            continue;
        }
        // A face has its up and down halves side by side, a strip its frames.
        const bool face = element.size() >= 4 &&
                          platform::EqualsIgnoringCase(platform::TextView(element).substr(0, 4), u"Btn_");
        // At least 1, since the width is divided by it and a table entry may give no frame count.
        const int32_t cells = face ? 2 : std::max(entry.frameCount, 1);
        const int32_t sourceCell = image.width() / cells;
        const double designCell = static_cast<double>(sourceCell) / sourceScale;
        const double designHeight = static_cast<double>(image.height()) / sourceScale;
        // Rounded for one cell, not for the whole picture, so that all cells keep the same whole
        // width. A VGA face 140 wide has cells of 70, which is 35 in design pixels; at factor 1.5
        // that is 52.5, rounded to 53. Rounding the whole width instead would give 105, which two
        // halves cannot share evenly.
        const ScaledSize size{static_cast<int32_t>(std::lround(designCell * factor)),
                              static_cast<int32_t>(std::lround(designHeight * factor))};
        const platform::Bitmap scaled = ScalePicture(*image.bitmap(), image.width(), cells, size, !face);
        // The import takes a host file, so the picture goes through a scratch file first. The
        // process id keeps two running processes that share the cache folder from writing the same
        // one; within a process the name is reused for every picture.
        const std::filesystem::path written = scratch / (".own-" + std::to_string(getpid()) + ".png");
        std::string reason;
        // When writing the scratch file fails the import is not tried, and `reason` stays empty in
        // the line below.
        if (!platform::WritePng(scaled, written) || !files.ImportHostFile(written, target, &reason)) {
            problems += platform::ToUtf8(entry.fileName) + ": cannot be kept " + reason + "\n";
        }
        std::error_code error;
        // Removed after a failure too; an error in removing it is ignored.
        std::filesystem::remove(written, error);
    }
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
    // Gives the shortest digits that read back as the same double, with a point whatever the
    // locale. That is at most 24 characters, so the array always holds them.
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), factor);
    const platform::Text text = platform::FromUtf8(std::string_view(digits.data(), end));
    // The size is in bytes and counts the closing null: "1.5" is 3 characters, so (3 + 1) * 2 = 8
    // bytes.
    registry.SetValue(key, u"display_factor", platform::registry_type::String, text.c_str(),
                      static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)));
    registry.CloseKey(key);
}

std::filesystem::path SkinCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path folder;
    // Only an absolute path is taken; an empty or relative value falls back to the home folder as
    // if it were unset.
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
        // An empty folder is the sign of failure. The loop then leaves this skin's pictures on the
        // device as they are.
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
            // Compares whole contents, not times as for the scaled skins. A picture the device
            // lacks reads as none, which never equals `want`, so it is imported.
            if (have == want) {
                continue;
            }
            std::string reason;
            if (!files.ImportHostFile(picture.path(), target, &reason)) {
                problems += name + ": " + reason + "\n";
            }
        }
    }
    // The skins without a description: their own pictures, scaled.
    const std::optional<std::filesystem::path> skins = files.HostPath(folder);
    // ScaleOwnSkin puts its scratch files here, and the folder may not exist yet if the first pass
    // had nothing to draw.
    std::filesystem::create_directories(cacheFolder, error);
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(skins.value_or(std::filesystem::path()), error)) {
        const std::string name = entry.path().stem().string();
        // A skin with a description is left out even if its drawing failed above, so it is not
        // scaled from its own pictures instead.
        if (entry.path().extension() == ".sip" &&
            !std::filesystem::exists(descriptions / (name + ".skin"), error)) {
            ScaleOwnSkin(files, folder, name, cacheFolder, factor, problems);
        }
    }
    return problems;
}

} // namespace desktop
