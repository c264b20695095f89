/*
 * Builds the paths of settings, skins, languages and sounds from the module's current installation
 * folder, read anew at each call, so a changed folder takes effect at once. Names pass one check
 * before they are joined.
 */
#include "skin/InstallPaths.h"

#include "skin/ModuleValues.h"

namespace skin {

using platform::Text;
using platform::TextView;

// An empty name passes, so a caller for which it makes no sense must test for it first.
bool IsPlainFileName(TextView name) {
    for (char16_t c : name) {
        if (c == u'\\' || c == u'/' || c == u':' || c < 0x20) {
            return false;
        }
    }
    // Dots inside a name ("Blue..Dark") stay in the folder; only a name that
    // is all "." or ".." would leave it.
    return name != u"." && name != u"..";
}

Text WithoutTrailingBackslash(TextView folder) {
    if (!folder.empty() && folder.back() == u'\\') {
        folder.remove_suffix(1);
    }
    return Text(folder);
}

Text PreferencesPath() {
    return WithoutTrailingBackslash(Module().InstallFolder) + u"\\preferences.ini";
}

Text SkinFolder() {
    return Module().InstallFolder + u"\\SIP\\Skins\\";
}

Text SkinFilePath(TextView skinName) {
    if (!IsPlainFileName(skinName)) {
        return {};
    }
    return SkinFolder() + Text(skinName) + u".sip";
}

Text SkinPicturePath(TextView fileName) {
    // Without the test for empty, the result would be the skin folder itself, since no extension
    // is added here.
    if (fileName.empty() || !IsPlainFileName(fileName)) {
        return {};
    }
    return SkinFolder() + Text(fileName);
}

Text LanguageFilePath(TextView languageName) {
    if (!IsPlainFileName(languageName)) {
        return {};
    }
    return WithoutTrailingBackslash(Module().InstallFolder) + u"\\SIP\\Languages\\" + Text(languageName) +
           u".lang";
}

Text SoundFilePath(TextView soundName) {
    if (!IsPlainFileName(soundName)) {
        return {};
    }
    return WithoutTrailingBackslash(Module().InstallFolder) + u"\\Sounds\\" + Text(soundName) + u".wav";
}

} // namespace skin
