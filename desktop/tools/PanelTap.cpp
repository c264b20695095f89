// quillet-desktop-tap X,Y [X,Y ...]: taps the keyboard's window with the
// XTest pointer at each point, given in the panel's own pixels (the
// 240 x 80 design, or 480 x 160 with --vga), so tests need not know the
// window's place or scale. "X,Y-X2,Y2" drags from one point to the other;
// "X,Y@MS" holds the pen MS milliseconds; "suggestion:N" taps the N-th
// cell (from 1, at the left) of the word suggestions' strip above the
// keys. Waits for the window first.
// --focus CLASS first gives the keyboard focus to the window of that
// WM_CLASS (on a display without a window manager).
// --cover taps the full-screen keyboard's cover window instead, at points
// in the device screen's pixels: turned to the monitor's shape, 320 x 240
// on a landscape monitor and 240 x 320 on a portrait one (twice that with
// --vga).
// --key NAME taps nothing and strikes the key of that key symbol (Escape)
// on the keyboard instead.
// --vanishing-request taps nothing and asks the running keyboard for its
// selection from a window destroyed at once, as a hostile or dying client
// might: the keyboard's answer then goes to no window.
// --hidden taps nothing and waits for the keyboard's window to be hidden
// instead (exit 1 when it stays shown).
// --button N taps with mouse button N (3, the other button, opens the
// panel's menu) instead of the first.
// --where prints the window's place on the screen ("X Y WIDTH HEIGHT") and
// taps nothing.
// With WAYLAND_DISPLAY set (and no --x11) it taps the keyboard on Wayland
// through a virtual pointer (see WaylandTap), at points of the picture the
// keyboard says it shows (--vga needs not be given); --focus, --key,
// --hidden and --where are then X11's only, and --state prints what the
// keyboard shows instead of tapping.
#include "desktop/tools/TapScript.h"
#include "desktop/tools/WindowSearch.h"
#ifdef QUILLET_WAYLAND
#include "desktop/tools/WaylandTap.h"
#endif

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using desktop::PauseMilliseconds;

enum class Wanted { Any, Dock, Cover };

// The dock and the cover have the same class: the cover is the one the
// window manager does not manage, and only a shown one will do.
bool Fits(Display* display, Window window, Wanted wanted) {
    if (wanted == Wanted::Any) {
        return true;
    }
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
           (attributes.override_redirect == True) == (wanted == Wanted::Cover);
}

Window FindClass(Display* display, Window from, const char* name, Wanted wanted) {
    return desktop::FindWindowWhere(display, from, [&](Window window) {
        XClassHint hint{};
        if (!XGetClassHint(display, window, &hint)) {
            return false;
        }
        const bool named = (hint.res_class && std::strcmp(hint.res_class, name) == 0) ||
                           (hint.res_name && std::strcmp(hint.res_name, name) == 0);
        XFree(hint.res_name);
        XFree(hint.res_class);
        return named && Fits(display, window, wanted);
    });
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    int panelWidth = 240;
    int panelHeight = 80;
    const char* focus = nullptr;
    bool cover = false;
    bool vga = false;
    bool hidden = false;
    const char* key = nullptr;
    bool where = false;
    bool vanishing = false;
    unsigned int button = 1;
    bool x11 = false;
    bool state = false;
    while (first < argc && argv[first][0] == '-' && argv[first][1] == '-') {
        if (std::strcmp(argv[first], "--vga") == 0) {
            vga = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--key") == 0 && first + 1 < argc) {
            key = argv[first + 1];
            first += 2;
        } else if (std::strcmp(argv[first], "--button") == 0 && first + 1 < argc) {
            button = static_cast<unsigned int>(std::atoi(argv[first + 1]));
            first += 2;
        } else if (std::strcmp(argv[first], "--where") == 0) {
            where = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--vanishing-request") == 0) {
            vanishing = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--hidden") == 0) {
            hidden = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--cover") == 0) {
            cover = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--state") == 0) {
            state = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--x11") == 0) {
            x11 = true;
            first += 1;
        } else if (std::strcmp(argv[first], "--focus") == 0 && first + 1 < argc) {
            focus = argv[first + 1];
            first += 2;
        } else {
            std::fprintf(stderr, "tap: unknown option %s\n", argv[first]);
            return 2;
        }
    }
#ifdef QUILLET_WAYLAND
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland && !x11) {
        return state ? desktop::PrintWaylandState() : desktop::TapOnWayland(argc, argv, first, cover, button);
    }
#endif
    (void)x11;
    if (state) {
        std::fprintf(stderr, "tap: --state is for the keyboard on Wayland\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tap: no display\n");
        return 3;
    }
    if (cover) {
        const int screen = DefaultScreen(display);
        const bool landscape = DisplayWidth(display, screen) > DisplayHeight(display, screen);
        panelWidth = (landscape ? 320 : 240) * (vga ? 2 : 1);
        panelHeight = (landscape ? 240 : 320) * (vga ? 2 : 1);
    } else if (vga) {
        panelWidth = 480;
        panelHeight = 160;
    }
    if (focus != nullptr) {
        Window target = FindClass(display, DefaultRootWindow(display), focus, Wanted::Any);
        if (!target) {
            std::fprintf(stderr, "tap: no window of class %s\n", focus);
            return 1;
        }
        XSetInputFocus(display, target, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    if (vanishing) {
        const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display, XInternAtom(display, "_QUILLET_DESKTOP", False),
                          XInternAtom(display, "_QUILLET_DESKTOP_PING", False),
                          XInternAtom(display, "_QUILLET_DESKTOP_SELECTION", False), gone, CurrentTime);
        XDestroyWindow(display, gone);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    if (key != nullptr) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
        if (code == 0) {
            std::fprintf(stderr, "tap: no key %s\n", key);
            XCloseDisplay(display);
            return 2;
        }
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    if (hidden) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (!FindClass(display, DefaultRootWindow(display), "quillet-desktop", Wanted::Dock)) {
                XCloseDisplay(display);
                return 0;
            }
            PauseMilliseconds(50);
        }
        std::fprintf(stderr, "tap: the keyboard window stays shown\n");
        XCloseDisplay(display);
        return 1;
    }
    Window panel = 0;
    for (int attempt = 0; attempt < 300 && !panel; ++attempt) {
        panel = FindClass(display, DefaultRootWindow(display), "quillet-desktop",
                          cover ? Wanted::Cover : Wanted::Dock);
        if (!panel) {
            PauseMilliseconds(50);
        }
    }
    if (!panel) {
        std::fprintf(stderr, cover ? "tap: no cover window\n" : "tap: no keyboard window\n");
        return 1;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, panel, &attributes);
    int originX = 0;
    int originY = 0;
    Window child = 0;
    XTranslateCoordinates(display, panel, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
    if (where) {
        std::printf("%d %d %d %d\n", originX, originY, attributes.width, attributes.height);
        XCloseDisplay(display);
        return 0;
    }
    if (cover) {
        // The screen's picture is centred in the cover, as large as fits.
        const double factor = std::min(static_cast<double>(attributes.width) / panelWidth,
                                       static_cast<double>(attributes.height) / panelHeight);
        const int width = static_cast<int>(std::lround(panelWidth * factor));
        const int height = static_cast<int>(std::lround(panelHeight * factor));
        originX += (attributes.width - width) / 2;
        originY += (attributes.height - height) / 2;
        attributes.width = width;
        attributes.height = height;
    }
    // The keys fill the window's width and keep their proportions at its
    // bottom; what is above them is the suggestions' strip, and a point
    // above the keys (y below 0) is on it.
    int stripHeight = 0;
    if (!cover) {
        const int keysHeight =
            static_cast<int>(std::lround(static_cast<double>(attributes.width) * panelHeight / panelWidth));
        const int stripPixels = std::max(0, attributes.height - keysHeight);
        stripHeight =
            static_cast<int>(std::lround(static_cast<double>(stripPixels) * panelWidth / attributes.width));
        originY += stripPixels;
        attributes.height -= stripPixels;
    }
    auto move = [&](int x, int y) {
        const int screenX = originX + (2 * x + 1) * attributes.width / (2 * panelWidth);
        const int screenY = originY + (2 * y + 1) * attributes.height / (2 * panelHeight);
        XTestFakeMotionEvent(display, -1, screenX, screenY, CurrentTime);
        XFlush(display);
    };
    const desktop::TapPointer pointer{move,
                                      [&](bool down) {
                                          XTestFakeButtonEvent(display, button, down ? True : False,
                                                               CurrentTime);
                                          XFlush(display);
                                      },
                                      panelWidth, stripHeight};
    const int result = desktop::PlayTaps(argc, argv, first, pointer);
    XSync(display, False);
    XCloseDisplay(display);
    return result;
}
