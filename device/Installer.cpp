#include "device/Installer.h"

#include "device/InstalledFiles.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/HostFile.h"
#include "platform/ModuleLoader.h"
#include "setup/SetupHooks.h"

#include <map>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace device {

namespace {

// Where the setup library moves the package's fonts.
constexpr platform::TextView kFontFolder = u"\\windows\\fonts\\";

// A package list is a few dozen lines; a far larger file is not one.
constexpr uint64_t kMaxPackageListSize = 1 << 20;

platform::Text DeviceText(const std::string& utf8) {
    return platform::FromUtf8(utf8);
}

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
std::vector<std::pair<std::filesystem::path, platform::Text>>
Targets(const PackageEntry& entry, const PackageSources& sources, std::string* error = nullptr) {
    std::vector<std::pair<std::filesystem::path, platform::Text>> targets;
    for (const auto& host : ResolveSource(entry.source, sources.buildDir, sources.dataDir, error)) {
        platform::Text target =
            entry.many ? Join(DeviceText(entry.target), host.filename().string()) : DeviceText(entry.target);
        targets.emplace_back(host, target);
    }
    return targets;
}

// The device path of a font once setup has moved it.
platform::Text MovedFontPath(const platform::Text& target) {
    size_t slash = target.find_last_of(u"\\/");
    return platform::Text(kFontFolder) + (slash == platform::Text::npos ? target : target.substr(slash + 1));
}

// Where a font entry's file is on the device: moved on, or where it was put.
platform::Text PlacedFontPath(const platform::FileSystem& files, const platform::Text& target) {
    const platform::Text moved = MovedFontPath(target);
    return files.Exists(moved) || !files.Exists(target) ? moved : target;
}

std::optional<FileStamp> DeviceStamp(const platform::FileSystem& files, const platform::Text& target) {
    auto host = files.HostPath(target);
    return host ? StampOf(*host) : std::nullopt;
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    const platform::HostFileBytes first =
        platform::ReadHostFile(a, {platform::FileSystem::kMaxImportSize, true});
    const platform::HostFileBytes second =
        platform::ReadHostFile(b, {platform::FileSystem::kMaxImportSize, true});
    return first.bytes && second.bytes && *first.bytes == *second.bytes;
}

// What an installation does with one package file.
enum class Placing {
    Copy,        // missing, or the program's own copy that a newer one replaces
    KeepAndCopy, // a newer one replaces a file the user changed: theirs is kept beside it
    Leave,       // as the program brings it, or changed by the user since
};

Placing Decide(const platform::FileSystem& files, const std::filesystem::path& host,
               const platform::Text& target, bool font, const std::optional<InstalledFile>& record) {
    const std::optional<FileStamp> source = StampOf(host);
    if (font) {
        // A font is the system's, never the user's: anything but the copy
        // recorded is copied again.
        const auto placed = DeviceStamp(files, PlacedFontPath(files, target));
        return record && placed && record->written == *placed && source == record->source ? Placing::Leave
                                                                                          : Placing::Copy;
    }
    const auto device = DeviceStamp(files, target);
    if (!device) {
        return Placing::Copy;
    }
    if (record && source == record->source) {
        return Placing::Leave;
    }
    if (auto installed = files.HostPath(target); installed && SameBytes(host, *installed)) {
        return Placing::Leave;
    }
    return record && record->written == *device ? Placing::Copy : Placing::KeepAndCopy;
}

} // namespace

std::string Installer::RecordPath(const PackageList& list) {
    std::string path = SetupLibraryPath(list);
    return path.substr(0, path.size() - 4) + ".files";
}

InstalledFiles Installer::LoadRecord(const PackageList& list) const {
    auto text = device_.files().ReadFile(DeviceText(RecordPath(list)));
    return text ? ParseInstalledFiles(*text) : InstalledFiles{};
}

std::string Installer::SetupLibraryPath(const PackageList& list) {
    std::string name = list.installFolder;
    size_t slash = name.find_last_of('\\');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    return R"(\Windows\AppMgr\)" + (name.empty() ? std::string("package") : name) + ".dll";
}

bool Installer::Load(PackageList& list, std::string& error) const {
    platform::HostFileBytes file = platform::ReadHostFile(sources_.packageList, {kMaxPackageListSize, true});
    if (!file.bytes) {
        error = file.Describe("the package list " + sources_.packageList.string());
        return false;
    }
    list = ParsePackageList(*file.bytes);
    if (!list.error.empty()) {
        error = list.error;
        return false;
    }
    return true;
}

namespace {

// What one installation added to the device, so that a failed one can take
// it all back.
class InstallRecord {
  public:
    explicit InstallRecord(platform::FileSystem& files) : files_(files) {}

    // Creates the folder and its missing parents, noting those it made.
    bool MakeFolder(const platform::Text& folder) {
        // The root (a file such as "\autotext.txt" has no parent) always exists.
        if (folder.empty() || known_.contains(folder)) {
            return true;
        }
        std::vector<platform::Text> missing;
        for (platform::Text at = folder; !at.empty() && !files_.Exists(at); at = ParentOf(at)) {
            missing.push_back(at);
        }
        if (!files_.CreateDirectory(folder)) {
            return false;
        }
        folders_.insert(folders_.end(), missing.rbegin(), missing.rend());
        for (const platform::Text& made : missing) {
            madeFolders_.insert(platform::FoldedCodePoints(made));
        }
        known_.insert(folder);
        return true;
    }

    bool Import(const std::filesystem::path& host, const platform::Text& target, std::string& reason) {
        if (!MakeFolder(ParentOf(target))) {
            reason = "cannot create the folder " + platform::ToUtf8(ParentOf(target));
            return false;
        }
        // In a folder this installation made, only its own files can be
        // there: a name it has not written is new, and the folder need not
        // be read to find it in another case.
        const bool known = madeFolders_.contains(platform::FoldedCodePoints(ParentOf(target)));
        const bool newInFolder = known && namesWritten_.insert(platform::FoldedCodePoints(target)).second;
        bool existed = false;
        if (!files_.ImportHostFile(host, target, &reason, &existed, newInFolder)) {
            return false;
        }
        if (!existed) {
            filesAdded_.push_back(target);
        }
        return true;
    }

    // Removes what was added, newest first: files, then the folders made
    // for them, deepest first.
    void TakeBack() {
        for (auto it = filesAdded_.rbegin(); it != filesAdded_.rend(); ++it) {
            files_.SetAttributes(*it, platform::file_attribute::Normal);
            files_.DeleteFile(*it);
        }
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
            files_.RemoveDirectory(*it);
        }
        filesAdded_.clear();
        folders_.clear();
        known_.clear();
        madeFolders_.clear();
        namesWritten_.clear();
    }

  private:
    platform::FileSystem& files_;
    std::vector<platform::Text> filesAdded_;
    // In the order made, each after its parent.
    std::vector<platform::Text> folders_;
    // Folders known to exist.
    std::set<platform::Text> known_;
    // Folded paths of the folders this installation made, and of the files
    // it wrote into them.
    std::set<std::u32string> madeFolders_;
    std::set<std::u32string> namesWritten_;
};

// Whether a source is a file that can be copied, before anything is copied.
bool CheckSource(const std::filesystem::path& host, std::string& reason) {
    struct stat info {};
    if (::stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = host.string() + " is missing or not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > platform::FileSystem::kMaxImportSize) {
        reason = host.string() + " is too large";
        return false;
    }
    return true;
}

} // namespace

bool Installer::Install(std::string& error) {
    PackageList list;
    if (!Load(list, error)) {
        return false;
    }
    auto& files = device_.files();
    auto& modules = device_.modules();
    platform::Text folder = DeviceText(list.installFolder);
    platform::Text kept = DeviceText(SetupLibraryPath(list));

    // Everything is checked before anything is copied, so that a bad line
    // leaves the device as it was.
    if (!files.HostPath(folder)) {
        error = "the installation folder " + list.installFolder +
                " is not a device path (too long, or holding a character no file name can hold)";
        return false;
    }
    std::vector<std::filesystem::path> setupSources;
    if (!list.setupLibrary.empty()) {
        std::string reason;
        setupSources = ResolveSource(list.setupLibrary, sources_.buildDir, sources_.dataDir, &reason);
        if (setupSources.size() != 1 || !CheckSource(setupSources.front(), reason)) {
            error = "cannot copy the setup library " + list.setupLibrary +
                    (reason.empty() ? std::string(": it names no single file") : ": " + reason);
            return false;
        }
        if (!files.HostPath(kept)) {
            error = "the installation folder's name " + list.installFolder +
                    " is too long to keep the setup library as " + SetupLibraryPath(list);
            return false;
        }
    }
    struct Copy {
        int line;
        std::filesystem::path host;
        platform::Text target;
        bool font;
        Placing placing;
    };
    const InstalledFiles before = LoadRecord(list);
    auto recordOf = [&](const platform::Text& target) -> std::optional<InstalledFile> {
        auto found = before.find(platform::ToUtf8(target));
        return found == before.end() ? std::nullopt : std::optional<InstalledFile>(found->second);
    };
    std::vector<Copy> copies;
    for (const PackageEntry& entry : list.entries) {
        std::string reason;
        auto targets = Targets(entry, sources_, &reason);
        if (!reason.empty()) {
            error = "package list line " + std::to_string(entry.line) + ": " + reason;
            return false;
        }
        for (auto& [host, target] : targets) {
            if (!CheckSource(host, reason)) {
                error = "package list line " + std::to_string(entry.line) + ": cannot copy " + reason;
                return false;
            }
            if (!platform::FileSystem::IsValidPath(target)) {
                error = "package list line " + std::to_string(entry.line) + ": " + platform::ToUtf8(target) +
                        " is not a device path (too long, or holding a character no file name can hold)";
                return false;
            }
            const bool font = IsFontSource(entry.source);
            copies.push_back(
                {entry.line, host, target, font, Decide(files, host, target, font, recordOf(target))});
        }
    }

    InstallRecord record(files);
    platform::ModuleHandle setup = 0;
    if (!setupSources.empty()) {
        std::string reason;
        if (!record.Import(setupSources.front(), kept, reason)) {
            error = "cannot copy the setup library " + list.setupLibrary + ": " + reason;
            record.TakeBack();
            return false;
        }
        setup = modules.Load(kept);
        if (!setup) {
            error = "cannot load the setup library: " + modules.ErrorText();
            record.TakeBack();
            return false;
        }
        if (auto init = reinterpret_cast<InstallInitEntry>(modules.Symbol(setup, "Install_Init"))) {
            init(platform::kNoWindow, 1, 0, folder.c_str());
        }
    }

    bool copied = record.MakeFolder(folder);
    if (!copied) {
        error = "cannot create the installation folder " + list.installFolder;
    }
    for (size_t i = 0; copied && i < copies.size(); ++i) {
        const Copy& copy = copies[i];
        if (copy.placing == Placing::Leave) {
            continue;
        }
        if (copy.placing == Placing::KeepAndCopy) {
            // The user's file is kept under the same name with ".user"
            // added, in place of what an earlier update kept there.
            const platform::Text kept = copy.target + u".user";
            files.SetAttributes(kept, platform::file_attribute::Normal);
            files.DeleteFile(kept);
            if (!files.MoveFile(copy.target, kept)) {
                error = "cannot keep the changed file " + platform::ToUtf8(copy.target) + " as " +
                        platform::ToUtf8(kept);
                copied = false;
                break;
            }
        }
        std::string reason;
        if (!record.Import(copy.host, copy.target, reason)) {
            error = "package list line " + std::to_string(copy.line) + ": cannot copy " + copy.host.string() +
                    " to " + platform::ToUtf8(copy.target) + ": " + reason;
            copied = false;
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
    if (copied) {
        // The record of what is now installed, fonts where setup moved them.
        InstalledFiles after;
        for (const Copy& copy : copies) {
            const std::string key = platform::ToUtf8(copy.target);
            auto source = StampOf(copy.host);
            auto written = DeviceStamp(files, copy.font ? PlacedFontPath(files, copy.target) : copy.target);
            auto earlier = recordOf(copy.target);
            if (copy.placing == Placing::Leave && !copy.font && earlier) {
                // Left as it was: what was written then is still the
                // program's copy, whatever the user made of it since.
                written = earlier->written;
            }
            if (source && written) {
                after[key] = InstalledFile{*source, *written};
            }
        }
        const platform::Text recordPath = DeviceText(RecordPath(list));
        if (!record.MakeFolder(ParentOf(recordPath)) ||
            !files.WriteFile(recordPath, FormatInstalledFiles(after))) {
            error = "cannot write the record of the installed files " + RecordPath(list);
            copied = false;
        }
    }
    if (!copied) {
        record.TakeBack();
    }
    return copied;
}

bool Installer::IsInstalled() const {
    PackageList list;
    std::string error;
    if (!Load(list, error)) {
        return false;
    }
    const InstalledFiles installed = LoadRecord(list);
    if (installed.empty()) {
        return false;
    }
    auto& files = device_.files();
    // Each folder is found once for all its files; a file is then one
    // lstat under its own name, and looked for in another case only when
    // that misses.
    std::map<platform::Text, std::optional<std::filesystem::path>> folders;
    auto isThere = [&](const platform::Text& target) {
        size_t slash = target.find_last_of(u"\\/");
        if (slash == platform::Text::npos || !platform::FileSystem::IsValidPath(target)) {
            return files.FileSize(target).has_value();
        }
        auto [folder, added] = folders.try_emplace(target.substr(0, slash));
        if (added) {
            folder->second = files.HostPath(folder->first.empty() ? platform::Text(u"\\") : folder->first);
        }
        struct stat info {};
        if (!folder->second ||
            ::lstat((*folder->second / platform::ToUtf8(target.substr(slash + 1))).c_str(), &info) != 0) {
            return files.FileSize(target).has_value();
        }
        return S_ISREG(info.st_mode);
    };
    auto recorded = [&](const platform::Text& target) -> const InstalledFile* {
        auto found = installed.find(platform::ToUtf8(target));
        return found == installed.end() ? nullptr : &found->second;
    };
    for (const PackageEntry& entry : list.entries) {
        if (IsFontSource(entry.source)) {
            // The host's font is not looked up at every start (that would
            // load fontconfig): the copy must be the one recorded.
            const platform::Text target = DeviceText(entry.target);
            const InstalledFile* file = recorded(target);
            if (!file || DeviceStamp(files, PlacedFontPath(files, target)) != file->written) {
                return false;
            }
            continue;
        }
        for (const auto& [host, target] : Targets(entry, sources_)) {
            // A file the program brings anew (its stamp is not the one
            // installed) or that is missing is installed; one the user
            // changed is theirs.
            const InstalledFile* file = recorded(target);
            if (!file || StampOf(host) != file->source || !isThere(target)) {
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
    DeletePackageFiles(list);
    files.DeleteFile(DeviceText(RecordPath(list)));
    if (setup) {
        if (auto exit = reinterpret_cast<UninstallExitEntry>(modules.Symbol(setup, "Uninstall_Exit"))) {
            exit(platform::kNoWindow);
        }
        modules.Free(setup);
        files.DeleteFile(kept);
    }
    return true;
}

void Installer::DeletePackageFiles(const PackageList& list) {
    auto& files = device_.files();
    for (const PackageEntry& entry : list.entries) {
        for (const auto& [host, target] : Targets(entry, sources_)) {
            files.SetAttributes(target, platform::file_attribute::Normal);
            files.DeleteFile(target);
        }
    }
}

void Installer::RemoveFiles() {
    PackageList list;
    std::string error;
    if (!Load(list, error)) {
        return;
    }
    DeletePackageFiles(list);
    device_.files().DeleteFile(DeviceText(RecordPath(list)));
    if (!list.setupLibrary.empty()) {
        device_.files().DeleteFile(DeviceText(SetupLibraryPath(list)));
    }
}

} // namespace device
