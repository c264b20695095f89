#include "skin/InstalledLanguages.h"

#include "platform/FileSystem.h"
#include "skin/InstallPaths.h"

namespace skin {

std::vector<platform::Text> InstalledLanguages(const platform::FileSystem& files) {
    constexpr size_t kExtension = 5; // ".lang", which the pattern matched in any case
    std::vector<platform::Text> names;
    for (const platform::FileEntry& entry : files.FindFiles(LanguageFilePath(u"*"))) {
        if ((entry.attributes & platform::file_attribute::Directory) == 0 && entry.name.size() > kExtension) {
            names.push_back(entry.name.substr(0, entry.name.size() - kExtension));
        }
    }
    return names;
}

} // namespace skin
