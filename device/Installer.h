// The stand-in of the device's cabinet installer. `install` copies the
// package's files into the device and runs the package's setup hooks around
// the copy (Install_Init before, Install_Exit after, with the installation
// folder); `uninstall` runs Uninstall_Init, removes the package's files and
// runs Uninstall_Exit. A package without a setup library is copied only.
//
// The setup library itself is kept in the device ("\Windows\AppMgr") from
// installation to removal, as the device's installer keeps it, so that the
// removal hooks can run.
#pragma once

#include "device/InstalledFiles.h"
#include "device/PackageList.h"

#include <filesystem>
#include <string>

namespace platform {
class Device;
}

namespace device {

struct PackageSources {
    std::filesystem::path packageList; // the package list file
    std::filesystem::path buildDir;    // where "build:" sources are
    std::filesystem::path dataDir;     // where "data:" sources are
};

class Installer {
  public:
    Installer(platform::Device& device, PackageSources sources)
        : device_(device), sources_(std::move(sources)) {}

    // False with `error` set; a failed copy stops the installation before
    // Install_Exit, so the package is never half registered.
    bool Install(std::string& error);
    bool Uninstall(std::string& error);
    // Deletes the package's files and the kept setup library, without the
    // setup hooks: what stays of an installation whose registration was
    // lost.
    void RemoveFiles();
    // Every file of the package is on the device, none that the program
    // brings is newer than the one installed, and the installation's record
    // was written. An installation copies only what this finds wanting:
    // a file the user changed is theirs until a newer program brings a new
    // one, which goes in its place, theirs kept beside it as NAME.user.
    bool IsInstalled() const;

    // The device path the setup library is kept under.
    static std::string SetupLibraryPath(const PackageList& list);
    // The device path of the installation's record (InstalledFiles).
    static std::string RecordPath(const PackageList& list);

  private:
    bool Load(PackageList& list, std::string& error) const;
    InstalledFiles LoadRecord(const PackageList& list) const;
    void DeletePackageFiles(const PackageList& list);

    platform::Device& device_;
    PackageSources sources_;
};

} // namespace device
