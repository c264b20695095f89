/*
 * Hosts the three panels and rebuilds them on demand. ShowPanel destroys every panel window, reads
 * Mode from the shared PanelState and calls the matching Create method, which configures the panel
 * before making its window. Both a panel switch, which stores the new Mode first, and a
 * preferences reload end in ShowPanel. The callback and the language last chosen by name are kept
 * here, because panel windows come and go and the alphabet panel forgets its languages when its
 * window is destroyed.
 */
#include "quillet/host/SipWindow.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "quillet/host/ModuleState.h"
#include "quillet/host/PanelPictures.h"
#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/NumpadLayout.h"
#include "skin/InstallPaths.h"
#include "skin/LoadedSkins.h"
#include "skin/SkinFile.h"

#include <algorithm>

namespace quillet {

using platform::Text;
using platform::TextView;

SipWindow::SipWindow() {
    alphabet_.SetSwitcher(this);
    functionHost_.SetSwitcher(this);
    numpad_.SetSwitcher(this);
}

SipWindow::~SipWindow() {
    // The panels' windows are children of this one: end them while the
    // panel objects are still whole.
    Destroy();
}

platform::Rect SipWindow::PanelRect() const {
    return Scaled({0, 0, 240, 80});
}

void SipWindow::AttachCallback(platform::IIMCallback* callback) {
    callback_ = callback;
    if (numpad_.Exists()) {
        numpad_.AttachCallback(callback);
    }
    if (alphabet_.Exists()) {
        alphabet_.AttachCallback(callback);
    }
    if (functionHost_.Exists()) {
        functionHost_.AttachCallback(callback);
    }
}

bool SipWindow::CreateAlphabet(bool requireAll) {
    // One check of each skin file for the whole configuration.
    skin::LoadedSkins::Batch batch;
    const skin::Preferences& preferences = ModulePreferences();
    KeyTable& table = alphabet_layout::Table();
    // A configuration left by a creation that was refused starts over.
    alphabet_.ReleaseLanguages();
    alphabet_.ReleasePictures();
    table.ScaleOnce();
    table.RestoreStates();
    alphabet_.SetBackground(skin::SkinColour(u"Alphabet_bkgr", preferences.SkinName));
    // The key table must be attached before a language is selected below: SelectLanguage writes
    // labels into its records, and RefillLabels does nothing while the panel has fewer than 64
    // keys.
    alphabet_.SetKeyTable(table.keys());
    const int32_t loaded =
        AddPanelPictures(alphabet_, alphabet_layout::kStripElements, alphabet_layout::kFaceElements);
    alphabet_.SetLabelFont(preferences.KeyFontName, preferences.KeyFontSize);
    alphabet_.LoadLabelColours();
    if (preferences.Languages) {
        // Only languages with a file: a name without one would leave a
        // blank keyboard. When none of the names has a file, the keyboard
        // keeps the shipped US layout.
        for (const Text& name : *preferences.Languages) {
            const Text path = skin::LanguageFilePath(name);
            if (!path.empty() && skin::LoadedSkins::Get().IsFile(path)) {
                alphabet_.AddLanguage(path);
            }
        }
        // A list of names without files gets US, added unchecked; an empty list or no list adds
        // nothing, and SelectLanguage(0) then returns false and sets no labels.
        if (alphabet_.languageCount() == 0 && !preferences.Languages->empty()) {
            alphabet_.AddLanguage(skin::LanguageFilePath(u"US"));
        }
    }
    alphabet_.SelectLanguage(0);
    // ShowLanguage searches only the list just built, so a remembered name that is no longer
    // listed leaves the first language in place.
    if (!shownByName_.empty()) {
        alphabet_.ShowLanguage(skin::LanguageFilePath(shownByName_));
    }
    alphabet_.SetGestures(preferences.GesturesOn != 0 ? 1 : 0);
    alphabet_.SetRepeat(preferences.RepeatOn, preferences.RepeatDelay, RepeatInterval(preferences));
    if (requireAll && loaded == 0) {
        alphabet_.ReleaseLanguages();
        alphabet_.ReleasePictures();
        return false;
    }
    if (!alphabet_.Create(u"", platform::style::Child | platform::style::Visible, PanelRect(), Handle(),
                          kAlphabetId)) {
        alphabet_.ReleaseLanguages();
        alphabet_.ReleasePictures();
        return false;
    }
    // AttachCallback skips panels without a window, so a callback received earlier is handed over
    // here.
    if (callback_ != nullptr) {
        alphabet_.AttachCallback(callback_);
    }
    return loaded == 1;
}

bool SipWindow::CreateNumpad() {
    skin::LoadedSkins::Batch batch;
    const skin::Preferences& preferences = ModulePreferences();
    KeyTable& table = numpad_layout::Table();
    numpad_.ReleasePictures();
    table.ScaleOnce();
    table.RestoreStates();
    numpad_.SetBackground(skin::SkinColour(u"Numpad_bkgr", preferences.SkinName));
    numpad_.SetKeyTable(table.keys());
    const int32_t loaded =
        AddPanelPictures(numpad_, numpad_layout::kStripElements, numpad_layout::kFaceElements);
    numpad_.SetLabelFont(preferences.KeyFontName, preferences.KeyFontSize);
    numpad_.LoadLabelColours();
    numpad_.SetGestures(preferences.GesturesOn != 0 ? 1 : 0);
    numpad_.SetRepeat(preferences.RepeatOn != 0 ? 1 : 0, preferences.RepeatDelay,
                      RepeatInterval(preferences));
    if (!numpad_.Create(u"", platform::style::Child | platform::style::Visible, PanelRect(), Handle(),
                        kNumpadId)) {
        numpad_.ReleasePictures();
        return false;
    }
    if (callback_ != nullptr) {
        numpad_.AttachCallback(callback_);
    }
    return loaded == 1;
}

bool SipWindow::CreateFunctionHost() {
    if (!functionHost_.Exists()) {
        functionHost_.Create(u"TempWnd", platform::style::Child | platform::style::Visible, PanelRect(),
                             Handle(), kFunctionHostId);
    }
    if (callback_ != nullptr) {
        functionHost_.AttachCallback(callback_);
    }
    return true;
}

void SipWindow::DestroyPanels() {
    numpad_.Destroy();
    alphabet_.Destroy();
    functionHost_.Destroy();
}

void SipWindow::ShowPanel() {
    DestroyPanels();
    PanelState& panels = State().Panels;
    panels.Recreating = true;
    switch (panels.Mode) {
    case panel_mode::Alphabet:
        CreateAlphabet(false);
        break;
    case panel_mode::Numpad:
        CreateNumpad();
        break;
    case panel_mode::Calculator:
    case panel_mode::Tip:
    case panel_mode::Date:
    case panel_mode::Span:
        CreateFunctionHost();
        break;
    default:
        break;
    }
    panels.Recreating = false;
}

void SipWindow::SwitchPanel(int32_t code) {
    PanelState& panels = State().Panels;
    // Raised already here, so the flag is also set while ShowPanel destroys the old windows;
    // ShowPanel by itself raises it only after that.
    panels.Recreating = true;
    switch (code) {
    case switch_code::FullScreenKeyboard:
        StartFullScreenKeyboard();
        break;
    case switch_code::FunctionHost:
    case switch_code::Alphabet:
    case switch_code::Numpad:
        // The code is stored as the Mode unchanged, so the switch_code values must agree with the
        // panel_mode values that ShowPanel tests. Starting the full-screen keyboard leaves Mode
        // and the shown panel as they are.
        panels.Mode = code;
        ShowPanel();
        break;
    default:
        break;
    }
    panels.Recreating = false;
}

void SipWindow::StartFullScreenKeyboard() {
    const Text program = skin::WithoutTrailingBackslash(InstallFolder()) + u"\\Plinth\\Plinth.exe";
    platform::Device::Current().shell().Execute(
        program, u"", platform::execute_mask::NoCloseProcess | platform::execute_mask::FlagNoUi);
}

bool SipWindow::OnCreate() {
    // Mode lives in the module state and outlasts this window, so a value left from an earlier
    // window is overwritten before the panel is made.
    State().Panels.Mode = panel_mode::Alphabet;
    return CreateAlphabet(true);
}

void SipWindow::OnDestroy() {
    DestroyPanels();
}

platform::LResult SipWindow::WindowProcedure(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
    // Ordinary messages fail the range test first and cost no lookup of the registered number.
    if (message >= platform::msg::FirstRegistered && message == TelecommunicationMessage()) {
        // New preferences start from the first language of their list.
        shownByName_.clear();
        ModulePreferences().LoadPreferences();
        // A reload reads the skin files and pictures again.
        skin::LoadedSkins::Get().Forget();
        // This must come before ShowPanel, which destroys the function host's window.
        if (functionHost_.Exists()) {
            functionHost_.KeepPanelsOverReload();
        }
        ShowPanel();
        return 0;
    }
    if (message >= platform::msg::FirstRegistered && message == SelectLanguageMessage()) {
        const auto* name = reinterpret_cast<const char16_t*>(lParam);
        // While another panel is shown the alphabet's list is empty, cleared in its OnDestroy, so
        // the answer is 0 and the remembered name stays.
        return name != nullptr && ShowLanguage(name) ? 1 : 0;
    }
    if (message >= platform::msg::FirstRegistered && message == ShownLanguageMessage()) {
        return static_cast<platform::LResult>(
            CopyShownLanguage(reinterpret_cast<char16_t*>(lParam), static_cast<size_t>(wParam)));
    }
    return Window::WindowProcedure(message, wParam, lParam);
}

size_t SipWindow::CopyShownLanguage(char16_t* buffer, size_t capacity) const {
    // The file name without its folder and extension is the language's name.
    TextView name = alphabet_.currentLanguagePath();
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
    // kept; without a dot the next substr likewise runs to the end.
    name = name.substr(name.find_last_of(u"\\/") + 1);
    name = name.substr(0, name.rfind(u'.'));
    // No terminating zero is added, so the caller needs the returned length. For the name US and a
    // capacity of 1, U is copied and 2 is returned; a null buffer only asks for the length.
    if (buffer != nullptr) {
        std::copy_n(name.begin(), std::min(capacity, name.size()), buffer);
    }
    return name.size();
}

bool SipWindow::ShowLanguage(TextView name) {
    const Text path = skin::LanguageFilePath(name);
    if (path.empty() || !alphabet_.ShowLanguage(path)) {
        return false;
    }
    // Kept only after success, so an unlisted name does not displace the last one shown. The
    // keyboard's own language key does not change it.
    shownByName_ = Text(name);
    return true;
}

} // namespace quillet
