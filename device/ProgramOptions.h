// The command line both programs read, the handheld and quillet-desktop:
// a walk over the arguments with the values options take, the options
// they share (where the device's files are and where the package comes
// from), and the default folder of the device's files.
#pragma once

#include "device/Installer.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace device {

class ProgramArguments {
  public:
    // `program` names the program in messages.
    ProgramArguments(std::string_view program, int argc, char** argv);
    // The next argument, false after the last.
    bool Next(std::string& argument);
    // The value of the option just read, false (and said on stderr) when
    // the command line ends first.
    bool Value(std::string& value);
    // Says on stderr that `argument` is not right, with `why`; false.
    bool Refuse(const std::string& why) const;
    const std::string& Program() const { return program_; }
    const std::string& Current() const { return current_; }

  private:
    std::string program_;
    int argc_;
    char** argv_;
    int next_ = 1;
    std::string current_;
};

struct DeviceFilesOptions {
    std::filesystem::path root; // empty until given or defaulted
    PackageSources package;
};

// What reading an option the programs share came to.
enum class SharedOption { NotOne, Taken, Bad };

// Reads --root, --build, --data or --package (the option just read).
SharedOption ReadSharedOption(ProgramArguments& arguments, const std::string& option,
                              DeviceFilesOptions& files);

// Once every option is read: the package list of the data folder unless
// one was given, which must be a regular file. False (said on stderr) when
// it is not.
bool FinishSharedOptions(const ProgramArguments& arguments, DeviceFilesOptions& files);

// `folder` under the user's data folder (XDG_DATA_HOME, else
// ~/.local/share, else the temporary folder).
std::filesystem::path UserDataFolder(const std::filesystem::path& folder);

// The libraries and the data beside the running program, installed or in
// the build folder (program/InstallLayout.h).
PackageSources InstalledSources();

} // namespace device
