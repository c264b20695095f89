// The window the input method creates inside the soft input panel's window.
// It fills the panel (240 x 80 times DisplayScale) and shows one panel at a
// time; it always starts with the alphabet keyboard, and refuses to be
// created when one of the alphabet's pictures is missing from the skin.
//
// This is the window's frame: it keeps the callback the input method hands
// over and passes it on, reloads the preferences on the registered message
// "TelecommunicationMessage", and creates the alphabet keyboard from the
// skin. The alphabet here is the bare skinned panel; the keyboard's own
// tables and languages come with the alphabet panel.
#pragma once

#include "platform/SoftInputPanel.h"
#include "platform/Window.h"
#include "quillet/keyboard/KeyPanel.h"

namespace quillet {

class SipWindow : public platform::Window {
  public:
    static constexpr uint32_t kAlphabetId = 0x1112;

    SipWindow() = default;
    ~SipWindow() override;

    // Keeps the callback and hands it to the panel shown.
    void AttachCallback(platform::IIMCallback* callback);
    platform::IIMCallback* callback() const { return callback_; }

    // Shows the panel of PanelState's Mode again, its window made anew.
    void ShowPanel();

    const KeyPanel& alphabet() const { return alphabet_; }

  protected:
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;
    bool OnCreate() override;
    void OnDestroy() override;

  private:
    // Configures the alphabet from the skin and creates its window; false
    // when a picture is missing (nothing is created then).
    bool CreateAlphabet();

    KeyPanel alphabet_;
    platform::IIMCallback* callback_ = nullptr;
};

} // namespace quillet
