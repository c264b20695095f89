// The window the input method creates inside the soft input panel's window.
// It fills the panel (240 x 80 times DisplayScale) and shows one of three
// panels at a time, each in a child window made anew whenever it is shown:
// the alphabet keyboard (identifier 0x1112), the keypad (0) or the function
// host (0x1111, window name "TempWnd"). It always starts with the alphabet
// and refuses to be created when one of the alphabet's seven pictures is
// missing from the skin; a picture missing later only leaves it undrawn.
//
// Each panel is configured from the skin and the preferences just before
// its window is made. The key tables are doubled in place once per library
// load on a high-resolution screen. Switch keys ask for SwitchPanel (1 the
// full-screen keyboard, 2 the function host, 3 the alphabet, 4 the keypad);
// the registered message "TelecommunicationMessage" reloads the preferences
// and shows the panel of PanelState's Mode again, with the new skin. The
// registered message "QuilletSelectLanguage" (lParam: a zero-terminated
// language name, as the preferences list it) makes the alphabet keyboard
// show that language when it is one of its list; it answers 1 then, else 0.
// The alphabet keyboard made anew after another panel starts with the
// language so shown last instead of the first; a reload of the preferences
// starts from the first of their list again.
#pragma once

#include "platform/SoftInputPanel.h"
#include "platform/Window.h"
#include "quillet/host/FunctionHost.h"
#include "quillet/keyboard/AlphabetPanel.h"
#include "quillet/keyboard/NumpadPanel.h"
#include "quillet/keyboard/PanelSwitcher.h"

namespace quillet {

class SipWindow : public platform::Window, public PanelSwitcher {
  public:
    SipWindow(const SipWindow&) = delete;
    SipWindow& operator=(const SipWindow&) = delete;
    static constexpr uint32_t kFunctionHostId = 0x1111;
    static constexpr uint32_t kAlphabetId = 0x1112;
    static constexpr uint32_t kNumpadId = 0;

    SipWindow();
    ~SipWindow() override;

    // Keeps the callback and hands it to each panel whose window exists.
    void AttachCallback(platform::IIMCallback* callback);
    platform::IIMCallback* callback() const { return callback_; }

    void SwitchPanel(int32_t code) override;
    // Shows the panel of PanelState's Mode, its window made anew.
    void ShowPanel();
    // Starts InstallFolder\Plinth\Plinth.exe; a failure is not reported.
    void StartFullScreenKeyboard();

    const AlphabetPanel& alphabet() const { return alphabet_; }
    const NumpadPanel& numpad() const { return numpad_; }
    const FunctionHost& functionHost() const { return functionHost_; }
    FunctionHost& functionHost() { return functionHost_; }

  protected:
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;
    bool OnCreate() override;
    void OnDestroy() override;

  private:
    // Each returns whether every picture loaded. With `requireAll` a panel
    // missing a picture is not created.
    bool CreateAlphabet(bool requireAll);
    bool CreateNumpad();
    bool CreateFunctionHost();
    void DestroyPanels();
    bool ShowLanguage(platform::TextView name);
    // The shown language's name into the buffer, `capacity` characters at
    // most; its whole length.
    size_t CopyShownLanguage(char16_t* buffer, size_t capacity) const;
    platform::Rect PanelRect() const;

    AlphabetPanel alphabet_;
    FunctionHost functionHost_;
    NumpadPanel numpad_;
    platform::IIMCallback* callback_ = nullptr;
    // The language the last QuilletSelectLanguage showed; empty before.
    platform::Text shownByName_;
};

} // namespace quillet
