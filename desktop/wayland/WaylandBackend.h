// The desktop keyboard on a Wayland compositor that offers the layer shell,
// input method and virtual keyboard protocols (the wlroots family): the
// panel and the cover are layer surfaces (LayerPanel), text is committed
// through the input method, keys go through a virtual keyboard
// (WaylandKeyOutput), and the control socket (SettingsSocket's "control"
// channel) marks the running keyboard, carries another invocation's
// requests and tells the tap tool where the panel is. The input method's
// activation says when a text field has the focus, its content type
// whether the field is private, its surrounding text what precedes the
// caret.
#pragma once

#include "desktop/Backend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

class InputMethod;
class KeyTranslator;
class LayerPanel;
class SettingsServer;
class VirtualKeyboard;
class WaylandConnection;
class WaylandKeyOutput;
class WaylandPen;

class WaylandBackend final : public Backend {
  public:
    // Connects to the compositor WAYLAND_DISPLAY names; a backend for the
    // keyboard itself (`typing`) needs the protocols above, one that only
    // asks the running keyboard needs no connection. nullptr, with `error`, when
    // the compositor cannot serve.
    static std::unique_ptr<WaylandBackend> Open(bool typing, std::string& error);
    ~WaylandBackend() override;
    WaylandBackend(const WaylandBackend&) = delete;
    WaylandBackend& operator=(const WaylandBackend&) = delete;

    platform::Size OutputSize() const override;
    bool ReportsFocus() const override { return true; }
    bool AskRunningKeyboard(SessionRequest request) override;
    bool ClaimSession(std::string& error) override;
    bool OpenPanel(int32_t width, int32_t height, double scale, Edge edge, std::string& error) override;
    void SetPanelShown(bool shown) override;
    void Dock(Edge edge) override;
    bool OpenCover(int32_t width, int32_t height, std::string& error) override;
    void CloseCover() override;
    void Present(Surface surface, const platform::Bitmap& source, platform::Point origin,
                 const platform::Rect& changed) override;
    void KeyDown(uint8_t virtualKey) override;
    void KeyUp(uint8_t virtualKey) override;
    void Character(char16_t unit) override;
    void TypeText(platform::TextView text) override;
    void ReleaseKeys() override;
    std::string SelectedText(std::chrono::milliseconds timeout) override;
    BackendInput Poll() override;
    void EndTurn() override;
    bool Wait(int milliseconds, int requests) override;

  private:
    WaylandBackend();
    std::string Answer(std::string_view request, BackendInput& input);
    void SendNow();

    std::unique_ptr<WaylandConnection> connection_;
    std::unique_ptr<InputMethod> method_;
    std::unique_ptr<VirtualKeyboard> keyboard_;
    std::unique_ptr<WaylandKeyOutput> output_;
    std::unique_ptr<KeyTranslator> translator_;
    std::unique_ptr<WaylandPen> pen_;
    std::unique_ptr<LayerPanel> panel_;
    std::unique_ptr<LayerPanel> cover_;
    std::unique_ptr<SettingsServer> control_;
    std::optional<bool> reportedFocus_;
    std::optional<bool> reportedPrivate_;
    uint64_t seenChanges_ = 0;
    int quitSignal_ = -1;
    bool lost_ = false;
};

} // namespace desktop
