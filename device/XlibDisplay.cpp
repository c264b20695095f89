#include "device/XlibDisplay.h"

#include "device/QuitSignals.h"
#include "device/XConnection.h"
#include "device/XWindowIdentity.h"
#include "platform/Text.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace device {

namespace {

constexpr const char* kTitle = "Handheld";

} // namespace

std::unique_ptr<XlibDisplay> XlibDisplay::Open(int width, int height, int scale, std::string& error) {
    XConnection connection = OpenXConnection(error);
    if (!connection) {
        return nullptr;
    }
    ::Display* display = connection.get();
    const std::optional<PixelFormat> format = ServerPixelFormat(display, error);
    if (!format) {
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    // A VGA screen at twice its size is taller than many monitors.
    scale = FittingScale(width, height, scale, DisplayWidth(display, screen), DisplayHeight(display, screen));
    const int windowWidth = width * scale;
    const int windowHeight = height * scale;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | Button1MotionMask | StructureNotifyMask | FocusChangeMask;
    // Centred on the screen; unmapped until the first picture is ready, so
    // that it never shows empty (see Present).
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), (DisplayWidth(display, screen) - windowWidth) / 2,
                      (DisplayHeight(display, screen) - windowHeight) / 2, static_cast<unsigned>(windowWidth),
                      static_cast<unsigned>(windowHeight), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWEventMask, &attributes);
    if (window == 0) {
        error = "the window cannot be made";
        return nullptr;
    }
    std::unique_ptr<XlibDisplay> result(new XlibDisplay(std::move(connection), window, scale, *format));
    result->SetProperties(windowWidth, windowHeight);
    result->picture_.Place(width, height, {0, 0, windowWidth, windowHeight});
    // The server makes the window while the device starts.
    XFlush(display);
    return result;
}

XlibDisplay::XlibDisplay(XConnection connection, Window window, int scale, PixelFormat format)
    : connection_(std::move(connection)), display_(connection_.get()), window_(window),
      picture_(display_, window, format), scale_(scale) {
    quitSignal_ = CatchQuitSignals();
}

XlibDisplay::~XlibDisplay() {
    if (inputContext_) {
        XDestroyIC(inputContext_);
    }
    if (inputMethod_) {
        XCloseIM(inputMethod_);
    }
    XDestroyWindow(display_, window_);
}

void XlibDisplay::SetProperties(int width, int height) {
    deleteWindow_ = SetWindowIdentity(display_, window_, {kTitle, "handheld", "Handheld", true});
    SetFixedSize(width, height);
}

void XlibDisplay::SetFixedSize(int width, int height) {
    // The picture is drawn for exactly this size.
    XSizeHints size{};
    size.flags = PSize | PMinSize | PMaxSize;
    size.width = size.min_width = size.max_width = width;
    size.height = size.min_height = size.max_height = height;
    XSetWMNormalHints(display_, window_, &size);
}

void XlibDisplay::Present(const platform::Bitmap& screen, const platform::Rect& changed) {
    if (screen.IsEmpty()) {
        return;
    }
    // The window is made at the screen's size; only a turned screen
    // resizes it.
    const int width = screen.Width() * scale_;
    const int height = screen.Height() * scale_;
    if (width != picture_.Content().Width() || height != picture_.Content().Height()) {
        SetFixedSize(width, height);
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    picture_.Place(screen.Width(), screen.Height(), {0, 0, width, height});
    const bool first = !shown_;
    if (first) {
        // Mapped just before its first picture is drawn into it: an
        // unmapped window keeps no picture.
        XMapWindow(display_, window_);
        shown_ = true;
    }
    picture_.Update(screen, {0, 0}, changed);
    XFlush(display_);
    if (first) {
        // Only once the picture is out: the input method reads the locale's
        // compose table, 10 to 20 ms that the window need not wait for.
        OpenInputMethod();
    }
}

void XlibDisplay::OpenInputMethod() {
    // The input method follows the user's locale (its compose table); the
    // process keeps the "C" locale the device code runs in.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string previousLocale = current ? current : "C";
    const char* modifiers = XSetLocaleModifiers(nullptr);
    const std::string previousModifiers = modifiers ? modifiers : "";
    if (std::setlocale(LC_ALL, "") && XSupportsLocale()) {
        XSetLocaleModifiers("");
        inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    }
    std::setlocale(LC_ALL, previousLocale.c_str());
    XSetLocaleModifiers(previousModifiers.c_str());
    if (inputMethod_) {
        inputContext_ = XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                  XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    }
    // A held key repeats as presses alone, with no release between them.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
}

platform::Point XlibDisplay::ToScreen(int x, int y) const {
    return picture_.ToPicture(x, y);
}

std::vector<platform::InputEvent> XlibDisplay::PollInput(bool& quit) {
    std::vector<platform::InputEvent> events;
    if (QuitSignalled()) {
        quit = true;
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        // The input method takes the keys of a compose sequence.
        if (XFilterEvent(&event, None)) {
            continue;
        }
        Handle(event, events, quit);
    }
    return events;
}

// Xlib's events are one C union, read by the member its type names.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
void XlibDisplay::Handle(XEvent& event, std::vector<platform::InputEvent>& events, bool& quit) {
    using Kind = platform::InputEvent::Kind;
    switch (event.type) {
    case Expose:
        picture_.Redraw({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height});
        XFlush(display_);
        break;
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            penDown_ = true;
            const int32_t count =
                clicks_.Press(static_cast<uint32_t>(event.xbutton.time), event.xbutton.x, event.xbutton.y);
            events.push_back({count == 2 ? Kind::DoubleTap : Kind::PenDown,
                              ToScreen(event.xbutton.x, event.xbutton.y), 0});
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && penDown_) {
            penDown_ = false;
            events.push_back({Kind::PenUp, ToScreen(event.xbutton.x, event.xbutton.y), 0});
        }
        break;
    case MotionNotify:
        if (penDown_) {
            events.push_back({Kind::PenMove, ToScreen(event.xmotion.x, event.xmotion.y), 0});
        }
        break;
    case KeyPress:
    case KeyRelease:
        HandleKey(event, events);
        break;
    case FocusIn:
        if (inputContext_) {
            XSetICFocus(inputContext_);
        }
        break;
    case FocusOut:
        if (inputContext_) {
            XUnsetICFocus(inputContext_);
        }
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    case ClientMessage:
        if (static_cast<unsigned long>(event.xclient.data.l[0]) == deleteWindow_) {
            quit = true;
        }
        break;
    default:
        break;
    }
}

void XlibDisplay::HandleKey(XEvent& event, std::vector<platform::InputEvent>& events) {
    using Kind = platform::InputEvent::Kind;
    const bool down = event.type == KeyPress;
    // The key itself, whatever the modifiers make of it.
    const uint32_t virtualKey = VirtualKeyOfKeySymbol(static_cast<uint32_t>(XLookupKeysym(&event.xkey, 0)));
    if (virtualKey != 0) {
        events.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, virtualKey});
        if (down && CharacterOfVirtualKey(virtualKey)) {
            events.push_back({Kind::Char, {}, CharacterOfVirtualKey(virtualKey)});
        }
    }
    if (!down) {
        return;
    }
    // The text the key types, with the modifiers and the input method.
    char buffer[64];
    std::string utf8;
    KeySym symbol = 0;
    if (inputContext_) {
        Status status = 0;
        int length = Xutf8LookupString(inputContext_, &event.xkey, buffer, sizeof buffer, &symbol, &status);
        if (status == XBufferOverflow) {
            utf8.resize(static_cast<size_t>(length));
            length = Xutf8LookupString(inputContext_, &event.xkey, utf8.data(), length, &symbol, &status);
            utf8.resize(status == XLookupChars || status == XLookupBoth ? static_cast<size_t>(length) : 0);
        } else if (status == XLookupChars || status == XLookupBoth) {
            utf8.assign(buffer, static_cast<size_t>(length));
        }
    } else {
        // Without an input method: Latin-1 only.
        const int length = XLookupString(&event.xkey, buffer, sizeof buffer, &symbol, nullptr);
        for (int i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(buffer[i]);
            if (byte < 0x80) {
                utf8 += static_cast<char>(byte);
            } else {
                utf8 += static_cast<char>(0xC0 | (byte >> 6));
                utf8 += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
    }
    if (!IsTypedText(utf8)) {
        return;
    }
    for (char16_t c : platform::FromUtf8(utf8)) {
        events.push_back({Kind::Char, {}, c});
    }
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

void XlibDisplay::WaitForInput(int milliseconds) {
    // Events Xlib has already read from the connection would not wake poll.
    if (XPending(display_) > 0 || QuitSignalled()) {
        return;
    }
    pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {quitSignal_, POLLIN, 0}};
    ::poll(watched, quitSignal_ >= 0 ? 2 : 1, milliseconds);
}

} // namespace device
