// The SIP window's keypad: 49 keys of digits, operators, brackets, currency
// signs and cursor keys with fixed one-character labels, and three switch
// keys (full-screen keyboard, function host, alphabet). It sends through
// its own KeySender, without autotext and without modifiers of its own. A
// held key repeats as on the alphabet (timers 4097 and 4098), whatever the
// key, switch keys included; a release beyond a key's edge to the right,
// down or left sends a space, a return or a backspace instead of the key
// (an upward stroke sends the key itself).
#pragma once

#include "platform/SoftInputPanel.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/KeyRepeat.h"
#include "quillet/keyboard/KeySender.h"
#include "quillet/keyboard/PanelSwitcher.h"

namespace quillet {

class NumpadPanel : public KeyPanel {
  public:
    NumpadPanel(const NumpadPanel&) = delete;
    NumpadPanel& operator=(const NumpadPanel&) = delete;
    NumpadPanel();
    ~NumpadPanel() override;

    void SetGestures(int32_t on) { gesturesOn_ = on; }
    void SetSwitcher(PanelSwitcher* switcher) { switcher_ = switcher; }

    int32_t gesturesOn() const { return gesturesOn_; }

  protected:
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnPenMove(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override;
    void OnTimer(uint32_t id) override;

  private:
    platform::TextView LabelOf(int32_t index) const;
    // What a release (or a repeat tick) of the key does.
    void Act(int32_t index);

    int32_t gesturesOn_ = 1;
    platform::Point penDown_;
    PanelSwitcher* switcher_ = nullptr;
};

} // namespace quillet
