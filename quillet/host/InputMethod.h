// The input method object that the soft input panel drives through
// IInputMethod. It owns the SIP window and creates it inside the panel's
// window at Select, reports the panel's size and button pictures, hands the
// panel's callback on to the window, and starts the settings program.
//
// Constructing one fixes the module-wide DisplayScale from the screen and
// counts in the module lock count; the last Release destroys it.
//
// Select reads InstallFolder from HKEY_CURRENT_USER\Software\Norvane\Quillet
// "install_path" (a value longer than 1023 characters is cut there) and the
// preferences. When the SIP window cannot be created it removes Ambit.exe
// from the start-up folder, clears StartupActivation, saves the preferences,
// shows "Cannot load Quillet!" and answers E_NOTIMPL.
//
// While selected, the panel's window procedure is replaced by one that shows
// the SIP window whenever the panel's window has moved; Deselect (or the
// object's end) puts the kept procedure back.
#pragma once

#include "platform/ImageList.h"
#include "platform/RefCounted.h"
#include "platform/SoftInputPanel.h"
#include "quillet/host/SipWindow.h"

#include <cstdint>
#include <memory>

namespace quillet {

// The answer to a null out pointer (E_POINTER on the device).
constexpr platform::HRESULT kNullPointerResult = static_cast<platform::HRESULT>(0x80004003);

class InputMethod final : public platform::RefCounted<InputMethod, platform::IInputMethod> {
  public:
    // The SIP window's child identifier inside the panel's window.
    static constexpr uint32_t kSipWindowId = 0x19840501;
    // Characters of the install path kept: a 2048-byte buffer with its zero.
    static constexpr size_t kMaxInstallPathLength = 1023;
    static constexpr double kLeastDisplayFactor = 0.5;
    static constexpr double kMostDisplayFactor = 16.0;

    InputMethod();
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    platform::HRESULT QueryInterface(const platform::Guid& interfaceId, void** object) override;

    platform::HRESULT Select(platform::WindowHandle sipWindow) override;
    platform::HRESULT Deselect() override;
    platform::HRESULT Showing() override;
    platform::HRESULT Hiding() override;
    platform::HRESULT GetInfo(platform::IMINFO* info) override;
    platform::HRESULT ReceiveSipInfo(platform::SIPINFO* info) override;
    platform::HRESULT RegisterCallback(platform::IIMCallback* callback) override;
    platform::HRESULT GetImData(uint32_t size, void* data) override;
    platform::HRESULT SetImData(uint32_t size, void* data) override;
    platform::HRESULT UserOptionsDlg(platform::WindowHandle parent) override;

    SipWindow& sipWindow() { return sipWindow_; }
    platform::IIMCallback* callback() const { return callback_; }

  private:
    friend RefCounted;
    ~InputMethod();

    void ReadInstallFolder();
    // The factor the panels are drawn at: the settings key's string value
    // "display_factor" (such as "1.5"), which only a program that sizes the
    // device screen to it writes, between kLeastDisplayFactor and
    // kMostDisplayFactor; without one, or another, the display scale.
    void ReadDisplayFactor();
    void FailSelect();
    void SubclassPanel(platform::WindowHandle sipWindow);
    void RestorePanelProcedure();
    platform::Rect PanelRect() const;

    platform::WindowHandle panelWindow_ = platform::kNoWindow;
    SipWindow sipWindow_;
    std::unique_ptr<platform::ImageList> narrowImages_;
    std::unique_ptr<platform::ImageList> wideImages_;
    platform::IIMCallback* callback_ = nullptr;
};

} // namespace quillet
