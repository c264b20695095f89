// bench_desktop_probe NAME FX FY TAPS [--title TITLE] -- COMMAND...
// Starts COMMAND (an on-screen keyboard) on the current X display and
// prints, as "NAME key value" lines:
//   map_ms       from the start to a viewable window of the keyboard's
//                process (found by _NET_WM_PID, or by NAME as its WM_CLASS
//                or title, or by TITLE for a keyboard that sets neither);
//   rss_kb       the process's resident memory one second after that;
//   release_to_key_us (or press_to_key_us for a keyboard that types on the
//                press) the median over TAPS taps at the fraction FX, FY of
//                the keyboard's window, until the key event reaches a
//                focused window of the probe's own.
#include "desktop/tools/WindowSearch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long PidOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success &&
        data) {
        if (count == 1 && format == 32) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

bool ClassIs(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool same = strcasecmp(title, name) == 0;
        XFree(title);
        if (same) {
            return true;
        }
    }
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) {
        return false;
    }
    const bool same = (hint.res_name && strcasecmp(hint.res_name, name) == 0) ||
                      (hint.res_class && strcasecmp(hint.res_class, name) == 0);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return same;
}

Window Find(Display* display, long pid, const char* name) {
    const Window top = DefaultRootWindow(display);
    return desktop::FindWindowWhere(display, top, [&](Window window) {
        XWindowAttributes attributes{};
        return window != top && XGetWindowAttributes(display, window, &attributes) &&
               attributes.map_state == IsViewable && attributes.width > 50 &&
               (PidOf(display, window) == pid || ClassIs(display, window, name));
    });
}

long ResidentKb(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

int Usage() {
    std::fprintf(stderr, "usage: bench_desktop_probe NAME FX FY TAPS [--title TITLE] -- COMMAND...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        return Usage();
    }
    const char* title = argv[1];
    int command = 6;
    if (std::strcmp(argv[5], "--title") == 0 && argc >= 9) {
        title = argv[6];
        command = 8;
    }
    if (std::strcmp(argv[command - 1], "--") != 0) {
        return Usage();
    }
    const char* name = argv[1];
    const double fx = std::atof(argv[2]);
    const double fy = std::atof(argv[3]);
    const int taps = std::max(1, std::atoi(argv[4]));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "probe: no display\n");
        return 3;
    }
    // The focused window that receives what the keyboard types.
    const int screen = DefaultScreen(display);
    Window sink = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 300, 100, 0, 0,
                                      WhitePixel(display, screen));
    XSelectInput(display, sink, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, sink);
    for (XEvent event; XWindowEvent(display, sink, StructureNotifyMask, &event), event.type != MapNotify;) {
    }
    XSetInputFocus(display, sink, RevertToParent, CurrentTime);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[command], argv + command);
        _exit(127);
    }
    Window keyboard = 0;
    while (!keyboard && Clock::now() - start < std::chrono::seconds(20)) {
        keyboard = Find(display, pid, title);
        if (!keyboard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (!keyboard) {
        std::fprintf(stderr, "probe: %s showed no window\n", name);
        kill(-pid, SIGTERM);
        return 1;
    }
    const double mapMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%s map_ms %.1f\n", name, mapMs);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::printf("%s rss_kb %ld\n", name, ResidentKb(pid));
    std::fflush(stdout);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, keyboard, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, keyboard, DefaultRootWindow(display),
                          static_cast<int>(attributes.width * fx), static_cast<int>(attributes.height * fy),
                          &x, &y, &child);
    // Each tap: the time from the press to a key event (a keyboard that
    // types on the press) or, when none came within 300 ms, from the
    // release to the key event.
    std::vector<double> onPress;
    std::vector<double> onRelease;
    // Waits on the connection, as a program being typed into does: woken by
    // the key's arrival, not by a timer, and taking no processor meanwhile
    // (a probe that spins would compete for it with the keyboard).
    auto waitKey = [&](Clock::time_point from, std::chrono::milliseconds limit) -> double {
        XEvent event;
        for (;;) {
            if (XCheckWindowEvent(display, sink, KeyPressMask, &event)) {
                return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
            }
            const auto left =
                limit - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
            if (left.count() <= 0) {
                return -1;
            }
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left.count()));
        }
    };
    // The probe is both the touch screen and the program typed into. The
    // button events are only flushed, not followed by a round trip: a
    // program waiting for keys is asleep when the server hands the
    // keyboard its pointer event, and a probe still busy in a round trip
    // at that moment is one more runnable task where the server runs. The
    // scheduler then wakes the keyboard on another, idle processor (about
    // 80 us more in a virtual machine), an effect of the probe and not of
    // the keyboard measured.
    for (int i = 0; i < taps; ++i) {
        XSetInputFocus(display, sink, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        const auto press = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        const double pressed = waitKey(press, std::chrono::milliseconds(300));
        const auto release = Clock::now();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        if (pressed >= 0) {
            onPress.push_back(pressed);
        } else if (double released = waitKey(release, std::chrono::milliseconds(2000)); released >= 0) {
            onRelease.push_back(released);
        }
        // Swallow the rest of this tap's keys.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XEvent event;
        while (XCheckWindowEvent(display, sink, KeyPressMask, &event)) {
        }
    }
    auto report = [&](const char* key, std::vector<double>& values) {
        if (values.empty()) {
            return;
        }
        std::sort(values.begin(), values.end());
        std::printf("%s %s_us %.0f (min %.0f, max %.0f, %zu taps)\n", name, key, values[values.size() / 2],
                    values.front(), values.back(), values.size());
    };
    report("press_to_key", onPress);
    report("release_to_key", onRelease);
    if (onPress.empty() && onRelease.empty()) {
        std::printf("%s no key event\n", name);
    }
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
