// quillet-desktop-textsink FILE: a plain X11 window that takes the keyboard
// focus and keeps in FILE the text it has been typed, as an editor would:
// each key press adds the text it gives, BackSpace takes the last character
// back, and a key without text adds <Name> (<Left>, <S-Right>); while Ctrl
// is held a key adds C-name instead. Ends on SIGTERM.
// --primary TEXT: the window also owns the PRIMARY selection with TEXT, as
// an editor with TEXT selected does, and answers requests for it.
// --own SELECTION: the window also owns that selection and never answers
// for it, as a hung program would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int /*unused*/) {
    stop = 1;
}

// Gives the requestor the selection's text (as UTF8_STRING or STRING, the
// same bytes: the tests' texts are ASCII) or the list of targets; refuses
// anything else.
void AnswerSelection(Display* display, const XSelectionRequestEvent& request, const std::string& text) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = display;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Old clients name no property: the target's name is the one to use.
    answer.property = request.property == None ? request.target : request.property;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, request.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == utf8 || request.target == XA_STRING) {
        XChangeProperty(display, request.requestor, answer.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else {
        answer.property = None;
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> primary;
    const char* owned = nullptr;
    while (argc >= 4 && (std::strcmp(argv[1], "--primary") == 0 || std::strcmp(argv[1], "--own") == 0)) {
        if (argv[1][2] == 'p') {
            primary = argv[2];
        } else {
            owned = argv[2];
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillet-desktop-textsink [--primary TEXT] [--own SELECTION] FILE\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    XSetLocaleModifiers("");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "textsink: no display\n");
        return 3;
    }
    const std::string path = argv[1];
    std::string text;
    auto save = [&]() {
        if (std::FILE* out = std::fopen(path.c_str(), "w")) {
            std::fputs(text.c_str(), out);
            std::fclose(out);
        }
    };
    save();
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 200, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "textsink");
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapWindow(display, window);
    XIM method = XOpenIM(display, nullptr, nullptr, nullptr);
    XIC context = method ? XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                     XNClientWindow, window, XNFocusWindow, window, nullptr)
                         : nullptr;
    bool mapped = false;
    while (!stop) {
        while (!stop && XPending(display) == 0) {
            // Keep the focus: nothing else on the test display should have it.
            if (mapped) {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(display, &focus, &revert);
                if (focus != window) {
                    XSetInputFocus(display, window, RevertToParent, CurrentTime);
                }
                XFlush(display);
            }
            struct timespec pause {
                0, 10'000'000
            };
            nanosleep(&pause, nullptr);
        }
        if (stop) {
            break;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            mapped = true;
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            if (primary) {
                XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
            }
            if (owned) {
                XSetSelectionOwner(display, XInternAtom(display, owned, False), window, CurrentTime);
            }
            XSync(display, False);
            std::fprintf(stderr, "textsink: ready\n");
        } else if (event.type == SelectionRequest && primary &&
                   event.xselectionrequest.selection == XA_PRIMARY) {
            AnswerSelection(display, event.xselectionrequest, *primary);
        } else if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
        } else if (event.type == KeyPress) {
            char buffer[64] = {};
            KeySym symbol = NoSymbol;
            Status status = 0;
            int length =
                context ? Xutf8LookupString(context, &event.xkey, buffer, sizeof buffer - 1, &symbol, &status)
                        : XLookupString(&event.xkey, buffer, sizeof buffer - 1, &symbol, nullptr);
            if (symbol >= 0xFFE1 && symbol <= 0xFFEE) {
                continue; // a modifier alone
            }
            if (symbol == 0xFF08 && !(event.xkey.state & (ControlMask | ShiftMask))) {
                // Back over one UTF-8 character.
                while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
                    text.pop_back();
                }
                if (!text.empty()) {
                    text.pop_back();
                }
                save();
                continue;
            }
            std::string entry;
            const bool control = event.xkey.state & ControlMask;
            if (control) {
                entry += "C-";
                const char* name = XKeysymToString(symbol);
                entry += name ? name : "?";
            } else if (length > 0 && static_cast<unsigned char>(buffer[0]) >= 0x20 && buffer[0] != 0x7F) {
                entry.assign(buffer, static_cast<size_t>(length));
            } else {
                const char* name = XKeysymToString(symbol);
                entry = std::string(event.xkey.state & ShiftMask ? "<S-" : "<") + (name ? name : "?") + ">";
            }
            text += entry;
            save();
        }
    }
    XCloseDisplay(display);
    return 0;
}
