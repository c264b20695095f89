// The windowed display on a plain X11 connection: the screen scaled up by a
// whole factor in a window of its own, the mouse as the pen and the host
// keyboard typing into the focused device window. It needs no toolkit, so
// that the window shows as soon as the device's first picture is ready.
#pragma once

#include "device/Display.h"
#include "device/HostInput.h"
#include "device/XConnection.h"
#include "device/XWindowPicture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's types, declared here so that its macros stay out of the files
// that include this header.
struct _XDisplay;
struct _XIM;
struct _XIC;
union _XEvent;

namespace device {

class XlibDisplay final : public Display {
  public:
    XlibDisplay(const XlibDisplay&) = delete;
    XlibDisplay& operator=(const XlibDisplay&) = delete;
    // nullptr (with `error` set) when no X display can be opened or its
    // screen's pixels cannot be drawn (see ServerPixelFormat). The window shows with the first Present.
    static std::unique_ptr<XlibDisplay> Open(int width, int height, int scale, std::string& error);
    ~XlibDisplay() override;

    void Present(const platform::Bitmap& screen, const platform::Rect& changed) override;
    std::vector<platform::InputEvent> PollInput(bool& quit) override;
    void WaitForInput(int milliseconds) override;

  private:
    XlibDisplay(XConnection connection, unsigned long window, int scale, PixelFormat format);
    void SetProperties(int width, int height);
    void SetFixedSize(int width, int height);
    // Text input through the host's input method (compose and dead keys),
    // opened once the window shows.
    void OpenInputMethod();
    void Handle(_XEvent& event, std::vector<platform::InputEvent>& events, bool& quit);
    void HandleKey(_XEvent& event, std::vector<platform::InputEvent>& events);
    platform::Point ToScreen(int x, int y) const;

    XConnection connection_;
    _XDisplay* display_;
    unsigned long window_;
    // The last picture, for exposures.
    XWindowPicture picture_;
    _XIM* inputMethod_ = nullptr;
    _XIC* inputContext_ = nullptr;
    int scale_;
    unsigned long deleteWindow_ = 0;
    int quitSignal_ = -1;
    bool shown_ = false;
    bool penDown_ = false;
    ClickCounter clicks_;
};

} // namespace device
