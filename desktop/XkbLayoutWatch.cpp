/*
 * Keeps the XKB group in use and the text of the root window's rules names, and turns the two into
 * a language. Handle records what an event changed and marks it in `changed_`; TakeChange later
 * works out the language and compares it with the one last reported. Without XKB, Handle takes no
 * event, so the mark stays unset and TakeChange answers with an empty string.
 */
#include "desktop/XkbLayoutWatch.h"

#include "desktop/SystemLayoutName.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace desktop {

namespace {

std::string ReadRulesNames(Display* display, Atom atom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string names;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            // The property holds several strings with zero bytes between them, so the length comes
            // from `count`; read as a C string it would end after the first.
            names.assign(reinterpret_cast<char*>(data), count);
        }
        XFree(data);
    }
    return names;
}

} // namespace

XkbLayoutWatch::XkbLayoutWatch(XDisplay* display) : display_(display) {
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    available_ = XkbQueryExtension(display_, &opcode, &eventBase_, &error, &major, &minor) != 0 &&
                 XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                                       XkbGroupStateMask) != 0;
    if (!available_) {
        return;
    }
    rulesAtom_ = XInternAtom(display_, "_XKB_RULES_NAMES", False);
    // Other clients may watch the root window's properties too: this adds
    // the keyboard's own interest to theirs.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes);
    // XSelectInput replaces this connection's whole mask for the window, so the mask read just
    // before goes back in with the new bit.
    XSelectInput(display_, DefaultRootWindow(display_), attributes.your_event_mask | PropertyChangeMask);
    // Read after the events were asked for: a switch that falls between the two steps still
    // arrives as an event.
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success) {
        group_ = state.group;
    }
    rulesNames_ = ReadRulesNames(display_, rulesAtom_);
    reported_ = LanguageInUse();
}

// Xlib's events are one C union, read by the member its type names.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
bool XkbLayoutWatch::Handle(const XEvent& event) {
    if (!available_) {
        return false;
    }
    // Other XKB events (the keyboard map's) are left to their readers.
    if (event.type == eventBase_ && reinterpret_cast<const XkbEvent&>(event).any.xkb_type == XkbStateNotify) {
        const XkbStateNotifyEvent& state = reinterpret_cast<const XkbEvent&>(event).state;
        if ((state.changed & XkbGroupStateMask) != 0) {
            changed_ = changed_ || state.group != group_;
            group_ = state.group;
        }
        return true;
    }
    if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(display_) &&
        event.xproperty.atom == rulesAtom_) {
        std::string names = ReadRulesNames(display_, rulesAtom_);
        changed_ = changed_ || names != rulesNames_;
        rulesNames_ = std::move(names);
        return true;
    }
    return false;
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

std::string XkbLayoutWatch::LanguageInUse() const {
    return LanguageOfXkbGroup(rulesNames_, group_);
}

std::string XkbLayoutWatch::TakeChange() {
    if (!changed_) {
        return {};
    }
    changed_ = false;
    std::string language = LanguageInUse();
    // A switch there and back between two calls sets the mark but leaves the language as it was,
    // so nothing is reported. An unnamed layout is remembered as empty: going from "ru" to it and
    // back reports "ru" again.
    if (language == reported_) {
        return {};
    }
    reported_ = language;
    return language;
}

} // namespace desktop
