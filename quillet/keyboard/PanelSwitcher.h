// What a key panel asks of the window that holds it when a switch key is
// released: show another panel, or start the full-screen keyboard. The codes
// are the first character of a switch key's label: 1 the full-screen
// keyboard, 2 the function host, 3 the alphabet keyboard, 4 the keypad.
// Switching destroys the asking panel's window, so a panel touches nothing
// of its window after asking.
#pragma once

#include <cstdint>

namespace quillet {

namespace switch_code {
constexpr int32_t FullScreenKeyboard = 1;
constexpr int32_t FunctionHost = 2;
constexpr int32_t Alphabet = 3;
constexpr int32_t Numpad = 4;
} // namespace switch_code

class PanelSwitcher {
  public:
    virtual void SwitchPanel(int32_t code) = 0;

  protected:
    ~PanelSwitcher() = default;
};

} // namespace quillet
