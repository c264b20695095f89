/*
 * Turns the text of a package list into checked entries, and later turns an entry's source into
 * paths on the host. Parsing works on the text alone and touches no disk: it checks the form of
 * each line, stops at the first bad one, and fills in the installation folder once all lines are
 * read. Resolving relies on those prefix checks, then looks at the file system to keep the result
 * within the build or data folder. The two steps share no state, so a source can be resolved again
 * whenever the host's files may have changed.
 */
#include "device/PackageList.h"

#include "device/Script.h"
#include "platform/FontconfigMatch.h"

#include <algorithm>
#include <fnmatch.h>
#include <string_view>
#include <system_error>

namespace device {

namespace {

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text is not expanded again.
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

bool IsFontSource(const std::string& source) {
    return source.rfind(kFontSource, 0) == 0;
}

PackageList ParsePackageList(const std::string& text) {
    PackageList list;
    std::string_view remaining = text;
    int number = 0;
    // Drops the entries read so far, so a list with an error never yields a partial package. The
    // folder and setup values already read stay set.
    auto fail = [&](const std::string& message) {
        list.error = "package list line " + std::to_string(number) + ": " + message;
        list.entries.clear();
        return list;
    };
    // Lines split by hand: a string stream would set up the C++ locale,
    // some 600 KB of the program's memory, for this one parse.
    while (!remaining.empty()) {
        const size_t end = remaining.find('\n');
        const std::string raw(remaining.substr(0, end));
        remaining = end == std::string_view::npos ? std::string_view() : remaining.substr(end + 1);
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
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
            // A font source needs a family name after its prefix and is refused for "files", as it
            // names a single face.
            if (entry.target.empty() ||
                !(IsKnownSource(entry.source) ||
                  (!entry.many && IsFontSource(entry.source) && entry.source.size() > kFontSource.size()))) {
                return fail("expected build:PATH, data:PATH or font:FAMILY -> DEVICE-PATH");
            }
            list.entries.push_back(std::move(entry));
        } else {
            return fail("unknown entry '" + kind + "'");
        }
    }
    // The folder line may come after the entries that use it.
    for (PackageEntry& entry : list.entries) {
        // The last folder line wins for every entry: with "\App", "%INSTALL%\Skins" becomes
        // "\App\Skins". Sources are not expanded.
        entry.target = ReplaceAll(entry.target, "%INSTALL%", list.installFolder);
    }
    return list;
}

std::vector<std::filesystem::path> ResolveSource(const std::string& source,
                                                 const std::filesystem::path& buildDir,
                                                 const std::filesystem::path& dataDir, std::string* error) {
    namespace fs = std::filesystem;
    if (IsFontSource(source)) {
        const std::string family = source.substr(kFontSource.size());
        if (auto file = platform::HostFontFile(family)) {
            return {*file};
        }
        if (error) {
            *error = "the font " + family + " is not installed on this system";
        }
        return {};
    }
    bool fromBuild = source.rfind("build:", 0) == 0;
    // Whatever is not "build:" is cut as "data:", so the source must have passed the parser's
    // check: "data:skins/a.sip" gives "skins/a.sip".
    fs::path relative = source.substr(fromBuild ? 6 : 5);
    const fs::path& folder = fromBuild ? buildDir : dataDir;
    auto outside = [&]() {
        if (error) {
            *error = "the source " + source + " is outside the " + (fromBuild ? "build" : "data") + " folder";
        }
        return std::vector<fs::path>{};
    };
    // Joining an absolute path to the folder would discard the folder, so it is refused before the
    // join.
    if (relative.empty() || relative.has_root_path()) {
        return outside();
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return outside();
        }
    }
    // Links may not lead out of the folder either.
    std::error_code ignored;
    const fs::path base = fs::weakly_canonical(folder, ignored);
    auto inside = [&](const fs::path& path) {
        std::error_code failed;
        fs::path real = fs::weakly_canonical(path, failed);
        // Compares whole path components, so with base "/p/data" the path "/p/database/x" does not
        // count as inside, though its text begins the same.
        auto [end, at] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
        return !failed && end == base.end();
    };
    fs::path full = folder / relative;
    std::string pattern = full.filename().string();
    if (pattern.find_first_of("*?") == std::string::npos) {
        // A plain name is returned without checking that the file exists; the caller finds out
        // when it opens it.
        return inside(full) ? std::vector<fs::path>{full} : outside();
    }
    if (!inside(full.parent_path())) {
        return outside();
    }
    std::vector<fs::path> matches;
    std::error_code failed;
    // A folder that cannot be read gives an empty result with no message, just like a pattern that
    // matches nothing.
    for (const auto& item : fs::directory_iterator(full.parent_path(), failed)) {
        std::error_code status;
        // The folder is inside; only an entry that is a link can lead out.
        if (item.is_regular_file(status) &&
            fnmatch(pattern.c_str(), item.path().filename().c_str(), 0) == 0 &&
            (!item.is_symlink(status) || inside(item.path()))) {
            matches.push_back(item.path());
        }
    }
    // Directory order is unspecified; sorting makes the result the same on each run.
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace device
