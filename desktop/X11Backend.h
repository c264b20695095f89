// The desktop keyboard on an X11 display: the panel and the cover are
// windows of their own (PanelWindow), the keys go out through XTest
// (KeyInjector), the selection `_QUILLET_DESKTOP` marks the running
// keyboard. Another invocation's requests go as conversions of the selection
// to targets of ours, which the keyboard answers: an owner that does not
// answer is not a running keyboard.
#pragma once

#include "desktop/AtspiFocusWatcher.h"
#include "desktop/Backend.h"
#include "desktop/KeyInjector.h"
#include "desktop/KeyTranslator.h"
#include "desktop/PanelWindow.h"
#include "desktop/X11CaretWatch.h"
#include "desktop/XMonitors.h"
#include "desktop/XkbLayoutWatch.h"
#include "device/XConnection.h"

#include <memory>
#include <optional>
#include <string>

namespace desktop {

class X11Backend final : public Backend {
  public:
    // Connects to the display DISPLAY names. A backend for the keyboard
    // itself (`typing`) also needs XTest and a screen it can draw on.
    // nullptr, with `error`, when the display cannot serve.
    static std::unique_ptr<X11Backend> Open(bool typing, std::string& error);
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    platform::Size OutputSize() const override;
    bool DrawsAtOutputSize() const override { return true; }
    // Where the accessibility bus can be watched (libatspi at build time).
    bool ReportsFocus() const override;
    // Today's behaviour stays unless the user asks: always shown.
    bool AutoShowByDefault() const override { return false; }
    void FollowFocus(bool on) override;
    bool PointerOverPanel() override;
    platform::Rect PanelArea(Edge edge) const override;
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
    X11Backend(device::XConnection connection, device::PixelFormat format);
    void Play(const std::vector<KeyStroke>& strokes);
    unsigned long RequestTarget(SessionRequest request) const;
    // Answers a conversion of the keyboard's selection: a request of
    // another invocation, noted in `input`.
    void Answer(const _XEvent& event, BackendInput& input);

    device::XConnection connection_;
    XDisplay* display_;
    device::PixelFormat format_;
    KeyInjector injector_;
    KeyTranslator translator_;
    // Owns the selection and receives the selection's text; never shown.
    XWindowId sessionWindow_ = 0;
    unsigned long instanceAtom_ = 0;
    unsigned long requestAtoms_[3] = {}; // by SessionRequest
    XMonitors monitors_;
    std::unique_ptr<PanelWindow> panel_;
    // The panel's picture size, for placing it again when monitors change.
    int32_t panelWidth_ = 0;
    int32_t panelHeight_ = 0;
    std::unique_ptr<PanelWindow> cover_;
    // Only the keyboard itself follows the layout.
    std::unique_ptr<XkbLayoutWatch> layoutWatch_;
    // Only the keyboard itself watches the caret.
    std::optional<X11CaretWatch> caretWatch_;
    // Started once the focus is to be followed; kept till the end.
    std::unique_ptr<AtspiFocusWatcher> focusWatcher_;
    bool followingFocus_ = false;
    int quitSignal_ = -1;
    unsigned char escapeCode_ = 0; // grabbed while the cover shows
};

} // namespace desktop
