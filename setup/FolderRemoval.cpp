/*
 * Deletes an installed program's folder with everything in it, after checking that the path may be
 * removed. The path is first split and rebuilt in a plain form, and the checks and the deletion
 * both use that form. Contents go depth first, and the folder itself goes last. A file that cannot
 * be deleted ends the work, and what was removed before it stays removed.
 */
#include "setup/FolderRemoval.h"

#include <vector>

namespace setup {

using platform::FileSystem;
using platform::Text;
using platform::TextView;

namespace {

// Both slashes separate, and empty parts are dropped, so "\A//B\" gives "A" and "B".
std::vector<Text> SplitParts(TextView folder) {
    std::vector<Text> parts;
    Text part;
    for (char16_t c : folder) {
        if (c == u'\\' || c == u'/') {
            if (!part.empty()) {
                parts.push_back(std::move(part));
                part.clear();
            }
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) {
        parts.push_back(std::move(part));
    }
    return parts;
}

enum class Outcome { Removed, Stopped };

Outcome RemoveContents(FileSystem& files, const Text& folder) {
    for (const platform::FileEntry& entry : files.FindFiles(folder + u"\\*")) {
        if (entry.name == u"." || entry.name == u"..") {
            continue;
        }
        Text path = folder + u"\\" + entry.name;
        // The read-only mark would make the deletion fail. The entry still holds the attributes as
        // listed, so the directory test below is unaffected by this change.
        if (entry.attributes & platform::file_attribute::ReadOnly) {
            files.SetAttributes(path, platform::file_attribute::Normal);
        }
        if (entry.attributes & platform::file_attribute::Directory) {
            if (RemoveContents(files, path) == Outcome::Stopped) {
                return Outcome::Stopped;
            }
            // The result is not checked here; a subfolder that remains makes the removal of its
            // parent fail in turn.
            files.RemoveDirectory(path);
        } else if (!files.DeleteFile(path)) {
            return Outcome::Stopped;
        }
    }
    return Outcome::Removed;
}

// "\Windows" and the system's own folders in it; a program's folder below
// "\Windows" may go.
bool IsSystemFolder(const std::vector<Text>& parts) {
    // Reads the first part, so the caller must rule out an empty list beforehand.
    if (!platform::EqualsIgnoringCase(parts.front(), u"windows")) {
        return false;
    }
    if (parts.size() == 1) {
        return true;
    }
    return parts.size() == 2 && (platform::EqualsIgnoringCase(parts[1], u"StartUp") ||
                                 platform::EqualsIgnoringCase(parts[1], u"Fonts") ||
                                 platform::EqualsIgnoringCase(parts[1], u"AppMgr"));
}

} // namespace

std::optional<Text> RemovableFolder(const FileSystem& files, TextView folder) {
    std::vector<Text> parts = SplitParts(folder);
    if (parts.empty() || IsSystemFolder(parts)) {
        return std::nullopt;
    }
    Text plain;
    for (const Text& part : parts) {
        // Dot parts are refused, not resolved, because the system folder test compares names only
        // and could not see where they lead.
        if (part == u"." || part == u"..") {
            return std::nullopt;
        }
        plain += u"\\" + part;
    }
    // HostPath refuses a path through a link; a folder that does not exist
    // leaves nothing to remove.
    if (!files.HostPath(plain) || !files.IsDirectory(plain)) {
        return std::nullopt;
    }
    return plain;
}

bool RemoveInstallFolder(FileSystem& files, TextView folder) {
    std::optional<Text> plain = RemovableFolder(files, folder);
    if (!plain) {
        return false;
    }
    // RemoveContents clears the mark only on entries inside the folder, so the folder itself is
    // handled here.
    if (auto attributes = files.GetAttributes(*plain);
        attributes && (*attributes & platform::file_attribute::ReadOnly)) {
        files.SetAttributes(*plain, platform::file_attribute::Normal);
    }
    if (RemoveContents(files, *plain) == Outcome::Stopped) {
        return false;
    }
    return files.RemoveDirectory(*plain);
}

} // namespace setup
