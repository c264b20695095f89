#include "quillet/keyboard/KeyPair.h"

namespace quillet {

void SendKeyPair(platform::IIMCallback& callback, char16_t code) {
    uint32_t shift = platform::key_state::Down;
    callback.SendCharEvents(code, 0, 1, &shift, &code);
    shift = platform::key_state::NoCharacter;
    callback.SendCharEvents(code, platform::key_state::WasDown, 1, &shift, &code);
}

} // namespace quillet
