/*
 * Walks the command line once and sorts out the options the programs share. A caller loops on Next
 * and offers each option to ReadSharedOption, which pulls the value through the same
 * ProgramArguments. After the loop, FinishSharedOptions settles the package list. Failures are
 * printed to stderr and come back as a result, so the caller decides how to end.
 */
#include "device/ProgramOptions.h"

#include "program/InstallLayout.h"

#include <cstdio>
#include <cstdlib>

namespace device {

ProgramArguments::ProgramArguments(std::string_view program, int argc, char** argv)
    : program_(program), argc_(argc), argv_(argv) {}

bool ProgramArguments::Next(std::string& argument) {
    if (next_ >= argc_) {
        return false;
    }
    // The option is kept so that a following Value can name it in its message.
    current_ = argv_[next_++];
    argument = current_;
    return true;
}

bool ProgramArguments::Value(std::string& value) {
    if (next_ >= argc_) {
        std::fprintf(stderr, "%s: %s needs a value\n", program_.c_str(), current_.c_str());
        return false;
    }
    // Taken as it stands, even with leading dashes; the shared index moves on, so Next won't
    // return it as an option.
    value = argv_[next_++];
    return true;
}

bool ProgramArguments::Refuse(const std::string& why) const {
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), why.c_str());
    return false;
}

SharedOption ReadSharedOption(ProgramArguments& arguments, const std::string& option,
                              DeviceFilesOptions& files) {
    std::filesystem::path* target = nullptr;
    if (option == "--root") {
        target = &files.root;
    } else if (option == "--build") {
        target = &files.package.buildDir;
    } else if (option == "--data") {
        target = &files.package.dataDir;
    } else if (option == "--package") {
        target = &files.package.packageList;
    } else {
        // No value has been consumed yet, so the caller can still try the option as one of its
        // own.
        return SharedOption::NotOne;
    }
    std::string value;
    if (!arguments.Value(value)) {
        return SharedOption::Bad;
    }
    *target = value;
    return SharedOption::Taken;
}

bool FinishSharedOptions(const ProgramArguments& arguments, DeviceFilesOptions& files) {
    PackageSources& package = files.package;
    // The default depends on dataDir, which a late --data may still change, hence after the loop.
    // This default path isn't checked here.
    if (package.packageList.empty()) {
        package.packageList = package.dataDir / "package.list";
        return true;
    }
    // With an error code, a failed lookup yields false rather than an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(package.packageList, error)) {
        return arguments.Refuse("the package list " + package.packageList.string() +
                                " is missing or not a regular file");
    }
    return true;
}

std::filesystem::path UserDataFolder(const std::filesystem::path& folder) {
    std::filesystem::path base;
    // A variable set to nothing counts as unset.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / folder;
}

PackageSources InstalledSources() {
    const program::InstallLayout layout = program::RunningInstallLayout();
    PackageSources sources;
    sources.buildDir = layout.libraries;
    sources.dataDir = layout.data;
    return sources;
}

} // namespace device
