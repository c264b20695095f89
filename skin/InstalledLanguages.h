// The languages installed for the alphabet keyboard: the names, without
// ".lang", of the files in the installation's language folder, which is
// what the preferences' language list may name.
#pragma once

#include "platform/Forward.h"
#include "platform/Text.h"

#include <vector>

namespace skin {

// In the order of the folder listing (by name); empty when the folder is
// missing.
std::vector<platform::Text> InstalledLanguages(const platform::FileSystem& files);

} // namespace skin
