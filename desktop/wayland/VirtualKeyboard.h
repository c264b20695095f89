// A virtual keyboard device on the seat (zwp_virtual_keyboard_v1) that
// strikes keys by key symbol. Its keymap is sent when it is made, so that it
// reaches the compositor before any key, and again whenever a symbol needs
// a key of its own. The modifier state the receiving program sees is sent
// with every change of the modifiers held.
#pragma once

#include "desktop/wayland/VirtualKeymap.h"

#include <cstdint>

struct zwp_virtual_keyboard_v1;

namespace desktop {

class WaylandConnection;

class VirtualKeyboard {
  public:
    explicit VirtualKeyboard(WaylandConnection& connection);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // Presses or releases the key of `symbol`; Shift_L, Control_L and
    // Alt_L change the modifiers held.
    void Press(uint32_t symbol, bool down);
    void Strike(uint32_t symbol) {
        Press(symbol, true);
        Press(symbol, false);
    }
    bool Holds(uint32_t modifierSymbol) const;

  private:
    void SendKeymap();

    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    VirtualKeymap keymap_;
    uint32_t modifiers_ = 0;
};

} // namespace desktop
