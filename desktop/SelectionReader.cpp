/*
 * Fetches X selections synchronously over the caller's display connection. ConvertSelection does
 * the exchange: it asks the owner to write to a property of the requestor window, waits for the
 * SelectionNotify event and reads the property back. ReadPrimarySelection builds on it, asking for
 * UTF-8 and turning the answer into text by the type the owner actually gave.
 */
#include "desktop/SelectionReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace desktop {

namespace {

constexpr const char* kSelectionProperty = "_QUILLET_DESKTOP_SELECTION";

// Latin-1 bytes as UTF-8, for owners that answer with STRING.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            // Codes from 0x80 up become two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
            // 0xA9.
            text += static_cast<char>(code);
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

} // namespace

std::optional<SelectionAnswer> ConvertSelection(Display* display, unsigned long requestor,
                                                unsigned long selection, unsigned long target,
                                                std::chrono::milliseconds timeout) {
    if (XGetSelectionOwner(display, selection) == None) {
        return std::nullopt;
    }
    const Atom property = XInternAtom(display, kSelectionProperty, False);
    // Clears what an earlier request may have left, so that an old value is not read as this
    // answer.
    XDeleteProperty(display, requestor, property);
    XConvertSelection(display, selection, target, property, requestor, CurrentTime);
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    XEvent event;
    bool answered = false;
    while (!answered) {
        // Only the answer is taken from the queue; everything else waits
        // there for the keyboard's own loop.
        if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
            // A notification about another selection is dropped and the wait goes on with the same
            // deadline.
            answered = event.xselection.selection == selection;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left.count()));
        // Takes what has arrived into Xlib's queue without blocking, whatever its kind; the loop
        // then looks there for the answer.
        XEventsQueued(display, QueuedAfterReading);
    }
    // An owner that cannot or will not convert answers with no property.
    if (event.xselection.property == None) {
        return std::nullopt;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<SelectionAnswer> answer;
    // The length counts 32-bit units, so 1 << 20 takes up to 4 MiB; a longer value leaves
    // `remaining` above 0 and is discarded.
    if (XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success) {
        // The INCR type marks an answer sent in parts; nothing is taken then.
        if (format == 8 && data != nullptr && remaining == 0) {
            answer = SelectionAnswer{type, std::string(reinterpret_cast<char*>(data), count)};
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    // Xlib's own delete flag works only when the value was read to its end, so a longer one is
    // removed here.
    XDeleteProperty(display, requestor, property);
    return answer;
}

std::string ReadPrimarySelection(Display* display, unsigned long requestor,
                                 std::chrono::milliseconds timeout) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const std::optional<SelectionAnswer> answer =
        ConvertSelection(display, requestor, XA_PRIMARY, utf8, timeout);
    if (!answer) {
        return {};
    }
    if (answer->type == XA_STRING) {
        return Latin1ToUtf8(answer->bytes);
    }
    // Bytes of another type have no known encoding here and give empty text.
    return answer->type == utf8 ? answer->bytes : std::string();
}

} // namespace desktop
