// quillet-desktop-lockgroup N: locks the X server's keyboard on XKB group N
// (0 the first layout of the list setxkbmap gave), as a layout switch key
// does. Exit code 0, 1 without a display or XKB, 2 for bad arguments.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long group = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || *end != '\0' || group < 0 || group > 3) {
        std::fprintf(stderr, "usage: quillet-desktop-lockgroup GROUP (0 to 3)\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "quillet-desktop-lockgroup: no X display\n");
        return 1;
    }
    const bool locked = XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group)) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return locked ? 0 : 1;
}
