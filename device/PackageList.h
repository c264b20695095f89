// The package list says which built file or data file goes to which device
// path, like the cabinet file of the real device. One entry a line:
//
//     folder \Norvane Keyboard                 the installation folder
//     setup  build:libsetup.so             the setup hook library
//     file   build:libQuillet.so -> \windows\Quillet.dll
//     files  data:skins/*.sip -> %INSTALL%\SIP\Skins
//
// "build:" paths are relative to the folder of the built libraries, "data:"
// paths to the data folder, and stay inside it; "font:FAMILY" (a "file"
// entry only) is the regular face of a font family installed on the host,
// found through fontconfig. A "files" source may end in a wildcard name; its target is a
// folder. %INSTALL% stands for the installation folder. '#' starts a comment.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace device {

constexpr std::string_view kFontSource = "font:";

// Whether a source names a host font ("font:FAMILY").
bool IsFontSource(const std::string& source);

struct PackageEntry {
    int line = 0;
    bool many = false;  // "files": every matching file into the target folder
    std::string source; // as written, with its "build:" or "data:" prefix
    std::string target; // device path, UTF-8, %INSTALL% resolved
};

struct PackageList {
    std::string installFolder = "\\Norvane Keyboard";
    std::string setupLibrary; // empty when the package has none
    std::vector<PackageEntry> entries;
    std::string error; // empty when the whole list parsed
};

PackageList ParsePackageList(const std::string& text);

// The host file (or, for "files", the host files) an entry's source names.
// A source that would leave its folder (an absolute path, a ".." part, a
// link to elsewhere) names nothing, and `error` (may be null) says so.
std::vector<std::filesystem::path> ResolveSource(const std::string& source,
                                                 const std::filesystem::path& buildDir,
                                                 const std::filesystem::path& dataDir,
                                                 std::string* error = nullptr);

} // namespace device
