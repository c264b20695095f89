// Removal of an installation folder with everything below it. Files are
// made writable and deleted, subfolders emptied the same way and removed,
// then the folder itself. The first file that cannot be deleted stops the
// whole removal and leaves the rest in place.
//
// Only a folder that can safely be an installation folder is touched: the
// device root, an empty path, "\windows" and its system folders
// ("\windows\StartUp", "\windows\Fonts", "\windows\AppMgr"), a path with
// "." or ".." parts, and a path through a link are refused. A program's
// own folder below "\windows" can be removed.
#pragma once

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <optional>

namespace setup {

// The folder in a plain form ("\Program Files\Quillet"), or nullopt when it
// is not one that removal may touch.
std::optional<platform::Text> RemovableFolder(const platform::FileSystem& files, platform::TextView folder);

// True when the folder is gone afterwards.
bool RemoveInstallFolder(platform::FileSystem& files, platform::TextView folder);

} // namespace setup
