// Plays the keyboard's key strokes on a Wayland seat: characters are
// committed into the focused text field through the input method, any
// character at all, with no keymap involved; keys (Return, BackSpace, Tab,
// arrows, Delete), modifiers and Ctrl or Alt combinations go through the
// virtual keyboard, and so do characters when no text field is active (a
// terminal without text input, a program that reads keys).
#pragma once

#include "desktop/KeyTranslator.h"

namespace desktop {

class InputMethod;
class VirtualKeyboard;

class WaylandKeyOutput {
  public:
    WaylandKeyOutput(InputMethod& method, VirtualKeyboard& keyboard) : method_(method), keyboard_(keyboard) {}

    void Play(const KeyStroke& stroke);

  private:
    InputMethod& method_;
    VirtualKeyboard& keyboard_;
};

// True for key symbols that stand for a printable character (as opposed
// to a function key such as Return or an arrow).
bool IsCharacterSymbol(uint32_t symbol);

} // namespace desktop
