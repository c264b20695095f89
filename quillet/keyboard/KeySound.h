// The key click: the wave file InstallFolder (one trailing backslash
// removed) + "\Sounds\" + KeySoundName + ".wav", played asynchronously
// whenever a key goes down while KeySoundOn is set. A missing file, or a
// sound name that is not a plain file name, plays nothing and says nothing.
#pragma once

namespace quillet {

void PlayKeySound();

} // namespace quillet
