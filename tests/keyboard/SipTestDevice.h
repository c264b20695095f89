// Test helper: a fresh device with the shipped skins, languages and
// autotext list installed below "\Q", the module state reset, and a SIP
// window inside a panel window docked at the bottom of the screen. Taps go
// through the event loop at screen points, as the pen's do.
#pragma once

#include "RecordingCallback.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/datepanel/DateLayout.h"
#include "quillet/datepanel/SpanLayout.h"
#include "quillet/host/ModuleState.h"
#include "quillet/host/SipWindow.h"
#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/LayoutTables.h"
#include "quillet/keyboard/NumpadLayout.h"
#include "quillet/tip/TipLayout.h"
#include "skin/ModuleValues.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quillet::testing {

// Whether the panel has let go of every picture, its label font and its key
// table, as a panel whose window was destroyed must.
inline bool HoldsNothing(const KeyPanel& panel) {
    // Every slot is looked at, whatever the counts say, since a count of 0 could hide a picture
    // still held. Strips share the loop, so strip() has to accept every index below kMaxFaces.
    for (int32_t i = 0; i < KeyPanel::kMaxFaces; ++i) {
        if (panel.face(i).bitmap() != nullptr || panel.strip(i).bitmap() != nullptr) {
            return false;
        }
    }
    return !panel.labelFont() && panel.faceCount() == 0 && panel.stripCount() == 0 && panel.keys().empty();
}

// copy_file throws when the target exists, so this can run only once for each device folder.
inline void InstallShippedData(const platform::Device& device, const std::string& installFolder) {
    namespace fs = std::filesystem;
    // QUILLET_DATA_DIR is a macro that the build has to define as the folder of the shipped data.
    const fs::path data = QUILLET_DATA_DIR;
    const fs::path root = device.root() / installFolder;
    fs::create_directories(root / "SIP" / "Skins");
    fs::create_directories(root / "SIP" / "Languages");
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "skins")) {
        // Subfolders are passed over, because copy_file would throw on them. The languages below
        // are copied without this check, so their folder must hold files only.
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), root / "SIP" / "Skins" / entry.path().filename());
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "languages")) {
        fs::copy_file(entry.path(), root / "SIP" / "Languages" / entry.path().filename());
    }
    fs::copy_file(data / "autotext.aut", root / "autotext.aut");
}

// Counts every window of the device.
inline size_t CountWindows(platform::WindowManager& windows) {
    size_t count = 0;
    // Windows still to be visited wait on this stack and are counted when taken off it. A panel
    // window holding a SIP window with one panel inside gives 3.
    std::vector<platform::WindowHandle> pending = windows.GetTopLevelWindows();
    while (!pending.empty()) {
        const platform::WindowHandle window = pending.back();
        pending.pop_back();
        ++count;
        for (platform::WindowHandle child : windows.GetChildren(window)) {
            pending.push_back(child);
        }
    }
    return count;
}

// Every panel's key table as designed and not doubled, as at library load.
inline void ResetKeyTables() {
    ResetLayoutTables();
    calc_layout::Table() = calc_layout::DesignTable();
    tip_layout::Table() = tip_layout::DesignTable();
    date_layout::Table() = date_layout::DesignTable();
    span_layout::Table() = span_layout::DesignTable();
}

class SipTestDevice : public ::testing::Test {
  public:
    // The SIP window is given the address of callback_, which a copied fixture would not match.
    SipTestDevice(const SipTestDevice&) = delete;
    SipTestDevice& operator=(const SipTestDevice&) = delete;

  protected:
    explicit SipTestDevice(const platform::DeviceConfig& config = {}) : device_(config) {
        device_.MakeCurrent();
        ResetModuleState();
        ResetKeyTables();
        skin::Module().SetScreen(config.screenHeight, config.dpi);
        SetInstallFolder(u"\\Q");
        InstallShippedData(device_, "Q");
        skin::Preferences& preferences = ModulePreferences();
        preferences.SetLanguages({u"US", u"French", u"German"});
        preferences.KeyFontName = u"DejaVu Sans";
        // The scale is known only after SetScreen has been called. On a 640-high screen at scale 2
        // the panel is 160 high, so its origin lies at y = 480.
        scale_ = DisplayScale();
        origin_ = {0, config.screenHeight - 80 * scale_};
    }

    // The windows go first, while the tables their panels refer to are still in use. Destroying
    // them here also matters because callback_ is declared last and so would be destroyed before
    // sip_. A test may have destroyed the SIP window already, or never have got one.
    ~SipTestDevice() override {
        sip_.Destroy();
        panel_.Destroy();
        ResetKeyTables();
    }

    // Returns false when the SIP window refuses to be created; the outer panel window then stays.
    // A second call reuses that window.
    bool CreateSip() {
        if (!panel_.Exists()) {
            panel_.Create(u"SipPanel", platform::style::Popup | platform::style::Visible,
                          {origin_.x, origin_.y, origin_.x + 240 * scale_, origin_.y + 80 * scale_},
                          platform::kNoWindow, 0);
        }
        if (!sip_.Create(u"QuilletWnd", platform::style::Child | platform::style::Visible,
                         {0, 0, 240 * scale_, 80 * scale_}, panel_.Handle(), 0x19840501)) {
            return false;
        }
        sip_.AttachCallback(&callback_);
        // Lets the first painting finish, so tests can read the screen straight away.
        device_.loop().RunUntilIdle();
        return true;
    }

    platform::WindowManager& windows() { return device_.windows(); }

    // Key rectangles are relative to the panel, which starts at the SIP window's corner, so adding
    // the origin is enough. The table must already be doubled where it will be, so ask only after
    // the panel was created. At scale 2, key 63 of the alphabet spans 446 to 478 by 128 to 158,
    // which gives (462, 623).
    platform::Point Centre(const KeyRecord& key) const {
        return {origin_.x + (key.left + key.right) / 2, origin_.y + (key.top + key.bottom) / 2};
    }
    platform::Point AlphabetKey(int32_t index) const {
        return Centre(alphabet_layout::Table().keys()[index]);
    }
    platform::Point NumpadKey(int32_t index) const { return Centre(numpad_layout::Table().keys()[index]); }
    platform::Point TipKey(int32_t index) const { return Centre(tip_layout::Table().keys()[index]); }

    // The loop runs until idle, so whatever the pen caused is finished on return.
    void Down(platform::Point point) {
        device_.loop().InjectPenDown(point);
        device_.loop().RunUntilIdle();
    }
    void Up(platform::Point point) {
        device_.loop().InjectPenUp(point);
        device_.loop().RunUntilIdle();
    }
    void Tap(platform::Point point) {
        Down(point);
        Up(point);
    }
    void Stroke(platform::Point from, platform::Point to) {
        Down(from);
        // The move is only queued here; the loop run inside Up handles it before the pen comes up.
        device_.loop().InjectPenMove(to);
        Up(to);
    }
    void TapAlphabet(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) {
            Tap(AlphabetKey(key));
        }
    }

    // Reads the global table, which is there even while another panel is shown.
    const KeyRecord& AlphabetRecord(int32_t index) { return alphabet_layout::Table().keys()[index]; }
    // Asks the panel itself, whose key table is empty while it is not shown. An index out of range
    // or a key without a label gives an empty text.
    platform::TextView AlphabetLabel(int32_t index) {
        const std::span<KeyRecord> keys = sip_.alphabet().keys();
        return index >= 0 && index < static_cast<int32_t>(keys.size()) && keys[index].label != nullptr
                   ? platform::TextView(keys[index].label)
                   : platform::TextView();
    }

    // Declared first so that it is destroyed last, after the windows that live on it.
    platform::Device device_;
    int32_t scale_ = 1;
    platform::Point origin_;
    platform::Window panel_;
    SipWindow sip_;
    RecordingCallback callback_;
};

} // namespace quillet::testing
