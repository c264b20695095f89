#include "device/PackageList.h"

#include "device/Script.h"

#include <algorithm>
#include <fnmatch.h>
#include <sstream>
#include <system_error>

namespace device {

namespace {

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

bool IsKnownSource(const std::string& source) {
    return source.rfind("build:", 0) == 0 || source.rfind("data:", 0) == 0;
}

} // namespace

PackageList ParsePackageList(const std::string& text) {
    PackageList list;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    auto fail = [&](const std::string& message) {
        list.error = "package list line " + std::to_string(number) + ": " + message;
        list.entries.clear();
        return list;
    };
    while (std::getline(lines, raw)) {
        ++number;
        std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t space = line.find_first_of(" \t");
        std::string kind = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : TrimBlanks(line.substr(space));
        if (kind == "folder") {
            if (rest.empty() || rest[0] != '\\') {
                return fail("the installation folder must be a device path");
            }
            list.installFolder = rest;
        } else if (kind == "setup") {
            if (!IsKnownSource(rest)) {
                return fail("the setup library must be a build: or data: path");
            }
            list.setupLibrary = rest;
        } else if (kind == "file" || kind == "files") {
            size_t arrow = rest.find("->");
            if (arrow == std::string::npos) {
                return fail("expected SOURCE -> DEVICE-PATH");
            }
            PackageEntry entry;
            entry.line = number;
            entry.many = kind == "files";
            entry.source = TrimBlanks(rest.substr(0, arrow));
            entry.target = TrimBlanks(rest.substr(arrow + 2));
            if (!IsKnownSource(entry.source) || entry.target.empty()) {
                return fail("expected build:PATH or data:PATH -> DEVICE-PATH");
            }
            list.entries.push_back(std::move(entry));
        } else {
            return fail("unknown entry '" + kind + "'");
        }
    }
    // The folder line may come after the entries that use it.
    for (PackageEntry& entry : list.entries) {
        entry.target = ReplaceAll(entry.target, "%INSTALL%", list.installFolder);
    }
    return list;
}

std::vector<std::filesystem::path> ResolveSource(const std::string& source, const std::filesystem::path& buildDir,
                                                 const std::filesystem::path& dataDir) {
    bool fromBuild = source.rfind("build:", 0) == 0;
    std::filesystem::path relative = source.substr(fromBuild ? 6 : 5);
    std::filesystem::path full = (fromBuild ? buildDir : dataDir) / relative;
    std::string pattern = full.filename().string();
    if (pattern.find_first_of("*?") == std::string::npos) {
        return {full};
    }
    std::vector<std::filesystem::path> matches;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(full.parent_path(), error)) {
        if (item.is_regular_file() && fnmatch(pattern.c_str(), item.path().filename().c_str(), 0) == 0) {
            matches.push_back(item.path());
        }
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace device
