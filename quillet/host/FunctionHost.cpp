/*
 * Configures the four function panels from the skin and preferences, creates their windows inside
 * the host's window and switches between them. OnCreate and SetMode both go through
 * ShowFunctionPanel, which either shows an existing panel window or runs that panel's create
 * function: keys and pictures first, the window last. The module's PanelState carries Mode and
 * Recreating from one host window to the next, while restorePending_ remembers, for each mode, the
 * panels that a settings reload took away. Text and keys from the panels leave through the
 * callback.
 */
#include "quillet/host/FunctionHost.h"

#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/datepanel/DateLayout.h"
#include "quillet/datepanel/SpanLayout.h"
#include "quillet/host/ModuleState.h"
#include "quillet/host/PanelPictures.h"
#include "quillet/tip/TipLayout.h"
#include "skin/LoadedSkins.h"
#include "skin/SkinFile.h"

#include <algorithm>

namespace quillet {

namespace {

// The steps every function panel's layout shares: the key table scaled once
// to the display factor and its key states as designed, the
// background colour, the key table and the pictures; 1 when all loaded.
int32_t ConfigureKeys(KeyPanel& panel, KeyTable& table, const char16_t* background,
                      std::span<const char16_t* const> strips, std::span<const char16_t* const> faces) {
    // One check of each skin file for the whole configuration.
    skin::LoadedSkins::Batch batch;
    // The table is a shared object that outlives the panel's window, so a later creation meets it
    // again: scaling must not be applied twice, and key states left by the previous use have to be
    // put back.
    table.ScaleOnce();
    table.RestoreStates();
    panel.SetBackground(skin::SkinColour(background, ModulePreferences().SkinName));
    panel.SetKeyTable(table.keys());
    return AddPanelPictures(panel, strips, faces);
}

void ConfigureLabelFont(KeyPanel& panel) {
    const skin::Preferences& preferences = ModulePreferences();
    panel.SetLabelFont(preferences.KeyFontName, preferences.KeyFontSize);
}

platform::Color SkinColour(const char16_t* element) {
    return skin::SkinColour(element, ModulePreferences().SkinName);
}

} // namespace

FunctionHost::FunctionHost() {
    PanelState& panels = State().Panels;
    span_.SetHost(this);
    span_.SetSaved(panels.Span, panels.Recreating);
    date_.SetHost(this);
    date_.SetSaved(panels.Date, panels.Recreating);
    tip_.SetHost(this);
    tip_.SetSaved(panels.Tip, panels.Recreating);
    calc_.SetHost(this);
    calc_.SetSaved(panels.Calc, panels.Recreating);
}

// Once this body ends the panels are destroyed and then the base, whose destructor could no longer
// reach this class's OnDestroy.
FunctionHost::~FunctionHost() {
    // The panels' windows are children of this one: end them while the
    // panel objects are still whole.
    Destroy();
}

bool FunctionHost::CreatePanelWindow(KeyPanel& panel) {
    if (panel.Create(u"", platform::style::Child | platform::style::Visible, Scaled({0, 0, 240, 80}),
                     Handle(), kPanelId)) {
        return true;
    }
    // The pictures were loaded before the window was asked for, so a failed creation gives them
    // back here. The panel still does not exist, and the next request for its mode configures it
    // from the start.
    panel.ReleasePictures();
    return false;
}

int32_t FunctionHost::CreateCalc() {
    namespace layout = calc_layout;
    const skin::Preferences& preferences = ModulePreferences();
    int32_t loaded =
        ConfigureKeys(calc_, layout::Table(), u"Calc_bkgr", layout::kStripElements, layout::kFaceElements);
    CalcState& saved = State().Panels.Calc;
    // A fresh calculator also clears the saved format and unit, otherwise a later restore would
    // bring back choices from before this start.
    if (State().Panels.Recreating) {
        calc_.SetDisplayFormat(saved.DisplayFormat);
        calc_.SetAngleUnit(saved.AngleUnit);
    } else {
        calc_.SetDisplayFormat(0);
        calc_.SetAngleUnit(0);
        saved.DisplayFormat = 0;
        saved.AngleUnit = 0;
    }
    // A negative delay is raised to 0 before the cast; -1 would otherwise become 4294967295.
    calc_.SetRepeat(static_cast<uint32_t>(std::max(preferences.RepeatDelay, 0)),
                    static_cast<uint32_t>(RepeatInterval(preferences)));
    calc_.SetKeyCodes(layout::KeyCodes());
    ConfigureLabelFont(calc_);
    // 0 can mean that the window failed or only that a picture did; in the second case the panel
    // exists and is usable by ShowFunctionPanel.
    return CreatePanelWindow(calc_) ? loaded : 0;
}

template <typename Panel>
int32_t FunctionHost::CreateBordered(Panel& panel, KeyTable& table, const char16_t* background,
                                     const char16_t* border, std::span<const char16_t* const> strips,
                                     std::span<const char16_t* const> faces) {
    const int32_t loaded = ConfigureKeys(panel, table, background, strips, faces);
    panel.SetBorder(SkinColour(border));
    ConfigureLabelFont(panel);
    return CreatePanelWindow(panel) ? loaded : 0;
}

int32_t FunctionHost::CreateTip() {
    return CreateBordered(tip_, tip_layout::Table(), u"Tip_bkgr", u"Tip_border", tip_layout::kStripElements,
                          tip_layout::kFaceElements);
}

int32_t FunctionHost::CreateDate() {
    return CreateBordered(date_, date_layout::Table(), u"Date_Time_bkgr", u"Date_Time_border",
                          date_layout::kStripElements, date_layout::kFaceElements);
}

int32_t FunctionHost::CreateSpan() {
    return CreateBordered(span_, span_layout::Table(), u"Date_Time_bkgr", u"Date_Time_border",
                          span_layout::kStripElements, span_layout::kFaceElements);
}

int32_t FunctionHost::ShowFunctionPanel(int32_t mode) {
    KeyPanel* panel = nullptr;
    int32_t (FunctionHost::*create)() = nullptr;
    switch (mode) {
    case panel_mode::Calculator:
        panel = &calc_;
        create = &FunctionHost::CreateCalc;
        break;
    case panel_mode::Tip:
        panel = &tip_;
        create = &FunctionHost::CreateTip;
        break;
    case panel_mode::Date:
        panel = &date_;
        create = &FunctionHost::CreateDate;
        break;
    case panel_mode::Span:
        panel = &span_;
        create = &FunctionHost::CreateSpan;
        break;
    default:
        // Leaving here also keeps other modes from being used as an index into restorePending_
        // below.
        return 0;
    }
    // An existing panel is only made visible, so its values stay. The answer is 1 even if some
    // picture failed when it was created.
    if (panel->Exists()) {
        platform::WindowManager& windows = platform::Device::Current().windows();
        if (!windows.IsVisible(panel->Handle())) {
            panel->Show(true);
        }
        return 1;
    }
    PanelState& panels = State().Panels;
    const bool recreating = panels.Recreating;
    // Recreating is raised just for this creation when a reload left the mode pending, then put
    // back. For example, if the tip panel had a window before a reload that came back with the
    // date panel, a later SetMode(5) finds Recreating false but restorePending_[5] true, so the
    // tip panel restores its values.
    panels.Recreating = recreating || restorePending_[static_cast<size_t>(mode)];
    restorePending_[static_cast<size_t>(mode)] = false;
    const int32_t loaded = (this->*create)();
    panels.Recreating = recreating;
    return loaded;
}

std::array<std::pair<int32_t, KeyPanel*>, 4> FunctionHost::Panels() {
    // The modes 2, 5, 6 and 7 index restorePending_, which has 8 entries; a mode above 7 would
    // need a larger array.
    return {{{panel_mode::Calculator, &calc_},
             {panel_mode::Tip, &tip_},
             {panel_mode::Date, &date_},
             {panel_mode::Span, &span_}}};
}

void FunctionHost::HidePanels() {
    platform::WindowManager& windows = platform::Device::Current().windows();
    for (const auto& [mode, panel] : Panels()) {
        if (panel->Exists() && windows.IsVisible(panel->Handle())) {
            panel->Show(false);
        }
    }
}

void FunctionHost::SetMode(int32_t mode) {
    PanelState& panels = State().Panels;
    switch (mode) {
    case panel_mode::FullScreenKeyboard:
        // Recreating holds only during the switch, and Mode keeps its value here, unlike in the
        // alphabet and keypad case.
        panels.Recreating = true;
        if (switcher_ != nullptr) {
            switcher_->SwitchPanel(switch_code::FullScreenKeyboard);
        }
        panels.Recreating = false;
        break;
    case panel_mode::Calculator:
    case panel_mode::Tip:
    case panel_mode::Date:
    case panel_mode::Span:
        if (!Exists()) {
            // Panel windows live only inside the host's.
            break;
        }
        // The wanted panel is hidden with the others and shown again by the next call, so no two
        // panels stay visible together.
        HidePanels();
        ShowFunctionPanel(mode);
        panels.Mode = mode;
        break;
    case panel_mode::Alphabet:
    case panel_mode::Numpad:
        // This destroys the host's window and the asking panel's with it.
        panels.Recreating = true;
        panels.Mode = mode;
        if (switcher_ != nullptr) {
            switcher_->SwitchPanel(mode);
        }
        // This writes to the module's state and not to a member of the host, whose window is gone
        // by now.
        panels.Recreating = false;
        break;
    default:
        break;
    }
}

void FunctionHost::SendText(platform::TextView text) {
    if (callback_ != nullptr) {
        callback_->SendString(text.data(), static_cast<uint32_t>(text.size()));
    }
}

void FunctionHost::SendPair(char16_t code) {
    if (callback_ != nullptr) {
        SendKeyPair(*callback_, code);
    }
}

bool FunctionHost::OnCreate() {
    const PanelState& panels = State().Panels;
    const bool restoresOther =
        panels.Recreating && (panels.Mode == panel_mode::Tip || panels.Mode == panel_mode::Date ||
                              panels.Mode == panel_mode::Span);
    // With Recreating set, Mode 6 brings back the date panel, while Mode 3 gives the calculator;
    // without it the calculator comes up whatever Mode says. A panel that fails to load does not
    // stop the host's window from being created.
    ShowFunctionPanel(restoresOther ? panels.Mode : panel_mode::Calculator);
    return true;
}

void FunctionHost::OnDestroy() {
    for (const auto& [mode, panel] : Panels()) {
        // A panel still waiting to be shown after an earlier reload keeps
        // waiting over this one.
        bool& pending = restorePending_[static_cast<size_t>(mode)];
        // Exists must be read before Destroy. Outside a reload every flag becomes false, so the
        // next window's panels are not made to restore by an old reload.
        pending = reloading_ && (panel->Exists() || pending);
        panel->Destroy();
    }
    // The request covers one destruction only; KeepPanelsOverReload has to be called again before
    // the next reload.
    reloading_ = false;
}

} // namespace quillet
