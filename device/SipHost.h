// The soft input panel: the docked window at the bottom of the screen and
// the input method shown in it.
//
// The current input method is named by its class identifier in the
// registry (HKEY_CURRENT_USER\ControlPanel\Sip, value "DefaultIm"). To show
// it, the panel reads the class's "InprocServer32" library, loads it with
// the module loader, asks its DllGetClassObject for the class factory,
// creates the IInputMethod object and drives it: Select with the panel's
// window, GetInfo, RegisterCallback, ReceiveSipInfo and Showing; Hiding
// when the panel is hidden; Deselect and the last Release when another
// input method becomes current or the panel goes away.
#pragma once

#include "device/SipCallback.h"
#include "platform/Com.h"
#include "platform/ModuleLoader.h"
#include "platform/SoftInputPanel.h"

#include <functional>
#include <optional>
#include <string>

namespace device {

class SipHost {
  public:
    // The registry place of the current input method.
    static constexpr platform::TextView kSipKey = u"ControlPanel\\Sip";
    static constexpr platform::TextView kCurrentValue = u"DefaultIm";

    explicit SipHost(platform::Device& device);
    ~SipHost();
    SipHost(const SipHost&) = delete;
    SipHost& operator=(const SipHost&) = delete;

    // Called with the panel's new height whenever it changes or the panel
    // is shown or hidden (0 while hidden), so the programs above can make
    // room.
    void SetLayoutListener(std::function<void(int32_t height)> listener) {
        layoutListener_ = std::move(listener);
    }

    // Whether the registry names a current input method.
    bool HasCurrent() const;
    // Loads and selects the input method that the registry names. False
    // (with `error` set) when none is named or it cannot be loaded; the
    // panel is then empty.
    bool SelectCurrent(std::string& error);
    // Makes a registered input method current (the shell's SIP call).
    bool MakeCurrent(const platform::Guid& inputMethod, std::string& error);
    // Deselects and releases the input method and unloads its library.
    void Unload();

    void Show();
    void Hide();
    bool IsShown() const { return shown_; }
    // After the screen turned: dock again at the new bottom.
    void Dock();

    platform::WindowHandle Window() const { return window_; }
    platform::IInputMethod* InputMethod() const { return inputMethod_; }
    std::optional<platform::Guid> Current() const { return current_; }
    SipCallback& Callback() { return callback_; }
    int32_t Height() const { return height_; }
    // The panel's client origin on the screen.
    platform::Point Origin() const;

  private:
    bool EnsureWindow();
    void Place();
    // Tells the input method where the panel and the desktop are.
    void SendSipInfo();

    platform::Device& device_;
    SipCallback callback_;
    platform::WindowHandle window_ = platform::kNoWindow;
    platform::ModuleHandle module_ = 0;
    platform::IInputMethod* inputMethod_ = nullptr;
    std::optional<platform::Guid> current_;
    platform::IMINFO info_{};
    int32_t height_ = 80;
    bool shown_ = true;
    std::function<void(int32_t)> layoutListener_;
};

// Reads a class's "InprocServer32" library path from the registry.
std::optional<platform::Text> InputMethodLibrary(platform::Device& device, const platform::Guid& inputMethod);

} // namespace device
