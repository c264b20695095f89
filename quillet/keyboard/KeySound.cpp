#include "quillet/keyboard/KeySound.h"

#include "platform/Device.h"
#include "platform/Sounds.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "skin/InstallPaths.h"

namespace quillet {

void PlayKeySound() {
    const skin::Preferences& preferences = ModulePreferences();
    if (preferences.KeySoundOn == 0) {
        return;
    }
    platform::Text path = skin::SoundFilePath(preferences.KeySoundName);
    if (path.empty()) {
        return;
    }
    platform::Device::Current().sounds().PlaySound(path, platform::sound_flag::FileName |
                                                             platform::sound_flag::Async);
}

} // namespace quillet
