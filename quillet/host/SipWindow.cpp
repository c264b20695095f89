#include "quillet/host/SipWindow.h"

#include "platform/Messages.h"
#include "quillet/host/ModuleState.h"
#include "skin/SkinFile.h"

namespace quillet {

namespace {

constexpr const char16_t* kAlphabetStrips[] = {u"SwitchWnd", u"Arrows", u"CtrlButton"};
constexpr const char16_t* kAlphabetFaces[] = {u"Btn_Alphabet", u"Btn_Func_Alphabet", u"Btn_Enter1",
                                              u"Btn_Enter2"};

} // namespace

SipWindow::~SipWindow() = default;

void SipWindow::AttachCallback(platform::IIMCallback* callback) {
    callback_ = callback;
}

bool SipWindow::CreateAlphabet() {
    const platform::Text& skinName = ModulePreferences().SkinName;
    // A configuration left from a creation that failed starts over.
    alphabet_.ReleasePictures();
    alphabet_.SetBackground(skin::SkinColour(u"Alphabet_bkgr", skinName));
    alphabet_.SetKeyCount(0);
    int32_t loaded = 1;
    for (const char16_t* element : kAlphabetStrips) {
        int32_t frames = 0;
        platform::Text path = skin::SkinPicture(element, skinName, frames);
        loaded &= alphabet_.AddStrip(path, static_cast<uint8_t>(frames));
    }
    for (const char16_t* element : kAlphabetFaces) {
        int32_t frames = 0;
        loaded &= alphabet_.AddFace(skin::SkinPicture(element, skinName, frames));
    }
    const skin::Preferences& preferences = ModulePreferences();
    alphabet_.SetLabelFont(preferences.KeyFontName, preferences.KeyFontSize);
    if (loaded == 0) {
        alphabet_.ReleasePictures();
        return false;
    }
    const int32_t scale = DisplayScale();
    return alphabet_.Create(u"", platform::style::Child | platform::style::Visible,
                            {0, 0, 240 * scale, 80 * scale}, Handle(), kAlphabetId);
}

void SipWindow::ShowPanel() {
    alphabet_.Destroy();
    PanelState& panels = State().Panels;
    panels.Recreating = true;
    if (panels.Mode == panel_mode::Alphabet) {
        CreateAlphabet();
    }
    panels.Recreating = false;
}

bool SipWindow::OnCreate() {
    State().Panels.Mode = panel_mode::Alphabet;
    return CreateAlphabet();
}

void SipWindow::OnDestroy() {
    alphabet_.Destroy();
}

platform::LResult SipWindow::WindowProcedure(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
    if (message >= platform::msg::FirstRegistered && message == TelecommunicationMessage()) {
        ModulePreferences().LoadPreferences();
        ShowPanel();
        return 0;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}

} // namespace quillet
