// The windowed display on a plain X11 connection: the screen scaled up by a
// whole factor in a window of its own, the mouse as the pen and the host
// keyboard typing into the focused device window. It needs no toolkit, so
// that the window shows as soon as the device's first picture is ready.
#pragma once

#include "device/Display.h"
#include "device/HostInput.h"
#include "device/ScreenScaler.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's types, declared here so that its macros stay out of the files
// that include this header.
struct _XDisplay;
struct _XGC;
struct _XIM;
struct _XIC;
union _XEvent;

namespace device {

class XlibDisplay final : public Display {
  public:
    XlibDisplay(const XlibDisplay&) = delete;
    XlibDisplay& operator=(const XlibDisplay&) = delete;
    // nullptr (with `error` set) when no X display can be opened or it has
    // no true-colour visual. The window shows with the first Present.
    static std::unique_ptr<XlibDisplay> Open(int width, int height, int scale, std::string& error);
    ~XlibDisplay() override;

    void Present(const platform::Bitmap& screen) override;
    std::vector<platform::InputEvent> PollInput(bool& quit) override;
    void WaitForInput(int milliseconds) override;

  private:
    XlibDisplay(_XDisplay* display, unsigned long window, int width, int height, int scale,
                PixelFormat format);
    void SetProperties(int width, int height);
    void SetFixedSize(int width, int height);
    // Text input through the host's input method (compose and dead keys),
    // opened once the window shows.
    void OpenInputMethod();
    // Puts screen rows [top, bottom) of the last picture into the window.
    void Draw(int32_t top, int32_t bottom);
    void Handle(_XEvent& event, std::vector<platform::InputEvent>& events, bool& quit);
    void HandleKey(_XEvent& event, std::vector<platform::InputEvent>& events);
    platform::Point ToScreen(int x, int y) const;

    _XDisplay* display_;
    unsigned long window_;
    _XGC* gc_ = nullptr;
    _XIM* inputMethod_ = nullptr;
    _XIC* inputContext_ = nullptr;
    int scale_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    PixelFormat format_;
    // The last picture, for exposures and to find the rows that changed.
    platform::Bitmap picture_;
    std::vector<uint32_t> band_;
    unsigned long deleteWindow_ = 0;
    int quitSignal_ = -1;
    bool shown_ = false;
    bool penDown_ = false;
    ClickCounter clicks_;
};

} // namespace device
