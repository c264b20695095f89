#include "device/Installer.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/ModuleLoader.h"
#include "setup/SetupHooks.h"

#include <fstream>
#include <sstream>

namespace device {

namespace {

platform::Text DeviceText(const std::string& utf8) { return platform::FromUtf8(utf8); }

// The folder part of a device path ("\a\b.txt" -> "\a").
platform::Text ParentOf(const platform::Text& path) {
    size_t slash = path.find_last_of(u"\\/");
    return slash == platform::Text::npos || slash == 0 ? platform::Text() : path.substr(0, slash);
}

platform::Text Join(const platform::Text& folder, const std::string& name) {
    platform::Text joined = folder;
    if (joined.empty() || (joined.back() != u'\\' && joined.back() != u'/')) {
        joined.push_back(u'\\');
    }
    return joined + DeviceText(name);
}

// The device paths an entry installs to, with their host sources.
std::vector<std::pair<std::filesystem::path, platform::Text>> Targets(const PackageEntry& entry,
                                                                      const PackageSources& sources) {
    std::vector<std::pair<std::filesystem::path, platform::Text>> targets;
    for (const auto& host : ResolveSource(entry.source, sources.buildDir, sources.dataDir)) {
        platform::Text target =
            entry.many ? Join(DeviceText(entry.target), host.filename().string()) : DeviceText(entry.target);
        targets.emplace_back(host, target);
    }
    return targets;
}

} // namespace

std::string Installer::SetupLibraryPath(const PackageList& list) {
    std::string name = list.installFolder;
    size_t slash = name.find_last_of('\\');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    return "\\Windows\\AppMgr\\" + (name.empty() ? std::string("package") : name) + ".dll";
}

bool Installer::Load(PackageList& list, std::string& error) const {
    std::ifstream in(sources_.packageList, std::ios::binary);
    if (!in) {
        error = "cannot read the package list " + sources_.packageList.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    list = ParsePackageList(text.str());
    if (!list.error.empty()) {
        error = list.error;
        return false;
    }
    return true;
}

bool Installer::Install(std::string& error) {
    PackageList list;
    if (!Load(list, error)) {
        return false;
    }
    auto& files = device_.files();
    auto& modules = device_.modules();
    platform::Text folder = DeviceText(list.installFolder);

    platform::ModuleHandle setup = 0;
    if (!list.setupLibrary.empty()) {
        auto hosts = ResolveSource(list.setupLibrary, sources_.buildDir, sources_.dataDir);
        platform::Text kept = DeviceText(SetupLibraryPath(list));
        files.CreateDirectory(ParentOf(kept));
        if (hosts.size() != 1 || !files.ImportHostFile(hosts.front(), kept)) {
            error = "cannot copy the setup library " + list.setupLibrary;
            return false;
        }
        setup = modules.Load(kept);
        if (!setup) {
            error = "cannot load the setup library: " + modules.ErrorText();
            return false;
        }
        if (auto init = reinterpret_cast<InstallInitEntry>(modules.Symbol(setup, "Install_Init"))) {
            init(platform::kNoWindow, 1, 0, folder.c_str());
        }
    }

    bool copied = files.CreateDirectory(folder);
    if (!copied) {
        error = "cannot create the installation folder " + list.installFolder;
    }
    for (size_t i = 0; copied && i < list.entries.size(); ++i) {
        const PackageEntry& entry = list.entries[i];
        for (const auto& [host, target] : Targets(entry, sources_)) {
            files.CreateDirectory(ParentOf(target));
            if (!files.ImportHostFile(host, target)) {
                error = "package list line " + std::to_string(entry.line) + ": cannot copy " + host.string() +
                        " to " + platform::ToUtf8(target);
                copied = false;
                break;
            }
        }
    }

    if (setup) {
        if (copied) {
            if (auto exit = reinterpret_cast<InstallExitEntry>(modules.Symbol(setup, "Install_Exit"))) {
                exit(platform::kNoWindow, folder.c_str(), 0, 0, 0, 0, 0);
            }
        }
        modules.Free(setup);
    }
    return copied;
}

bool Installer::IsInstalled() const {
    PackageList list;
    std::string error;
    if (!Load(list, error)) {
        return false;
    }
    for (const PackageEntry& entry : list.entries) {
        for (const auto& [host, target] : Targets(entry, sources_)) {
            // Fonts move on to \windows\fonts when the installation ends.
            if (!device_.files().Exists(target) && host.extension() != ".ttf") {
                return false;
            }
        }
    }
    return !list.entries.empty();
}

bool Installer::Uninstall(std::string& error) {
    PackageList list;
    if (!Load(list, error)) {
        return false;
    }
    auto& files = device_.files();
    auto& modules = device_.modules();
    platform::Text folder = DeviceText(list.installFolder);
    platform::Text kept = DeviceText(SetupLibraryPath(list));

    platform::ModuleHandle setup = list.setupLibrary.empty() ? 0 : modules.Load(kept);
    if (setup) {
        if (auto init = reinterpret_cast<UninstallInitEntry>(modules.Symbol(setup, "Uninstall_Init"))) {
            init(platform::kNoWindow, folder.c_str());
        }
    }
    for (const PackageEntry& entry : list.entries) {
        for (const auto& [host, target] : Targets(entry, sources_)) {
            files.SetAttributes(target, platform::file_attribute::Normal);
            files.DeleteFile(target);
        }
    }
    if (setup) {
        if (auto exit = reinterpret_cast<UninstallExitEntry>(modules.Symbol(setup, "Uninstall_Exit"))) {
            exit(platform::kNoWindow);
        }
        modules.Free(setup);
        files.DeleteFile(kept);
    }
    return true;
}

} // namespace device
