// What has been read from skin files, kept so that a file is read and
// decoded once: the table of each skin file, the bitmap of each picture and
// the bytes of other files the panels read at each creation (languages),
// by the file's host path. Each look-up checks the file's identity, size and
// times (its status, taken as the path is resolved; inside a batch relative
// to its folder, held open), so a changed or replaced file is read anew; a file changed in the last two
// seconds is read at every look-up, as a change within one tick of the file system's clock leaves the times
// as they were. Forget drops everything, as a reload of the settings does.
//
// Shared by every panel of the module; safe to use from several threads.
#pragma once

#include "platform/Text.h"
#include "skin/SkinImage.h"
#include "skin/SkinTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace skin {

class LoadedSkins {
  public:
    LoadedSkins(const LoadedSkins&) = delete;
    LoadedSkins& operator=(const LoadedSkins&) = delete;
    static LoadedSkins& Get();

    // The table of the skin file at the device path; null when it cannot
    // be read.
    std::shared_ptr<const SkinTable> Table(platform::TextView devicePath);
    // The picture decoded from the PNG file at the device path; nullopt
    // when it cannot be read or decoded.
    std::optional<SkinImage> Picture(platform::TextView devicePath);
    // The whole file at the device path; null when it cannot be read or is
    // larger than maxBytes.
    std::shared_ptr<const std::string> Bytes(platform::TextView devicePath, uint64_t maxBytes);
    // Whether the device path names a regular file (a link or a folder is
    // not one); inside a batch it is the same look-up as the reads'.
    bool IsFile(platform::TextView devicePath);

    void Forget();

    // While one lives on a thread, a file already looked up there is not
    // checked again: the many look-ups of one panel's creation then cost
    // one check per file and see one version of it.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    struct Store;

  private:
    LoadedSkins();
    ~LoadedSkins();

    std::unique_ptr<Store> store_;
};

} // namespace skin
