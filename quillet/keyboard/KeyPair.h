// The one way a key goes to the soft input panel's callback as a press and a
// release: the key-down character event (flags 0, shift word "down"), then
// the key-up one (flag "was down", shift word "no character"), both with
// `code` as the virtual key and the character. The keyboards' sender and the
// function host send their control keys (space, return, backspace, tab)
// through it.
#pragma once

#include "platform/SoftInputPanel.h"

namespace quillet {

void SendKeyPair(platform::IIMCallback& callback, char16_t code);

// Where the keys of a stroke gesture go: the key sender of a keyboard, or
// the function host of a function panel.
class StrokeKeys {
  public:
    virtual void SendSpace() = 0;
    virtual void SendReturn() = 0;
    virtual void SendBackspace() = 0;

  protected:
    ~StrokeKeys() = default;
};

} // namespace quillet
