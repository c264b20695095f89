// Paths below the installation folder. Names that come from files the user
// can edit (skin, language and sound names, picture file names) are joined
// only when they are plain file names: a name holding a path separator, a
// drive colon or a control character, or a name that is "." or "..", gives
// an empty path, which every caller treats as a missing file.
#pragma once

#include "platform/Text.h"

namespace skin {

// True when the name can be joined into a folder without leaving it.
bool IsPlainFileName(platform::TextView name);

// The folder with one trailing backslash removed, if it has one.
platform::Text WithoutTrailingBackslash(platform::TextView folder);

// InstallFolder (one trailing backslash removed) + "\preferences.ini".
platform::Text PreferencesPath();
// InstallFolder as stored + "\SIP\Skins\"; skin files and pictures lie here.
platform::Text SkinFolder();
// SkinFolder() + skinName + ".sip", or empty for an unsafe name.
platform::Text SkinFilePath(platform::TextView skinName);
// SkinFolder() + fileName, or empty for an unsafe name.
platform::Text SkinPicturePath(platform::TextView fileName);
// InstallFolder (one trailing backslash removed) + "\SIP\Languages\" +
// name + ".lang", or empty for an unsafe name.
platform::Text LanguageFilePath(platform::TextView languageName);
// InstallFolder (one trailing backslash removed) + "\Sounds\" + name +
// ".wav", or empty for an unsafe name.
platform::Text SoundFilePath(platform::TextView soundName);

} // namespace skin
