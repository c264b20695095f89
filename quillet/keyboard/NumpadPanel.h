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
    NumpadPanel();
    ~NumpadPanel() override;

    // Non-zero `on` repeats.
    void SetRepeat(int32_t on, int32_t delay, int32_t interval);
    void SetGestures(int32_t on) { gesturesOn_ = on; }
    virtual void AttachCallback(platform::IIMCallback* callback);
    void SetSwitcher(PanelSwitcher* switcher) { switcher_ = switcher; }

    const KeySender& sender() const { return sender_; }
    int32_t repeatDelay() const { return repeat_.delay(); }
    int32_t repeatInterval() const { return repeat_.interval(); }
    int32_t repeatOn() const { return repeat_.on(); }
    int32_t gesturesOn() const { return gesturesOn_; }

  protected:
    bool OnCreate() override;
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnPenMove(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override;
    void OnTimer(uint32_t id) override;

  private:
    platform::TextView LabelOf(int32_t index) const;
    // What a release (or a repeat tick) of the key does.
    void Act(int32_t index);

    KeySender sender_;
    KeyRepeat repeat_;
    int32_t gesturesOn_ = 1;
    platform::Point penDown_;
    PanelSwitcher* switcher_ = nullptr;
};

} // namespace quillet
