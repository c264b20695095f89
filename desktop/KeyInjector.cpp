#include "desktop/KeyInjector.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <sched.h>

namespace desktop {

KeyInjector::KeyInjector(_XDisplay* display) : display_(display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    available_ = display_ != nullptr && XTestQueryExtension(display_, &event, &error, &major, &minor);
    if (available_) {
        XDisplayKeycodes(display_, &minCode_, &maxCode_);
        // With XKB in use no MappingNotify comes: a new layout
        // (setxkbmap) or changed keys (xmodmap) come as XKB's events, and
        // so does a switch to another group (Alt+Shift).
        int opcode = 0;
        int xkbError = 0;
        int xkbMajor = XkbMajorVersion;
        int xkbMinor = XkbMinorVersion;
        if (XkbQueryExtension(display_, &opcode, &xkbEvent_, &xkbError, &xkbMajor, &xkbMinor)) {
            constexpr unsigned kChanges = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
            XkbSelectEvents(display_, XkbUseCoreKbd, kChanges, kChanges);
            XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                                  XkbGroupStateMask);
            XkbStateRec state{};
            if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success) {
                group_ = state.group;
            }
        } else {
            xkbEvent_ = -1;
        }
        RefreshMapping();
    }
}

bool KeyInjector::NoteKeyboardChange(XEvent& event) {
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
    } else if (xkbEvent_ < 0 || event.type != xkbEvent_) {
        return false;
    } else {
        auto& xkb = reinterpret_cast<XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbMapNotify) {
            // Xlib's own copy, for other callers in this process.
            XkbRefreshKeyboardMapping(&xkb.map);
        } else if (xkb.any.xkb_type == XkbStateNotify) {
            if ((xkb.state.changed & XkbGroupStateMask) == 0) {
                return false;
            }
            mappingStale_ = mappingStale_ || xkb.state.group != group_;
            group_ = xkb.state.group;
            return true;
        } else if (xkb.any.xkb_type != XkbNewKeyboardNotify) {
            return false;
        }
    }
    mappingStale_ = true;
    return true;
}

void KeyInjector::FollowMapping() {
    if (mappingStale_) {
        mappingStale_ = false;
        RefreshMapping();
    }
}

KeyInjector::~KeyInjector() {
    if (available_) {
        RestoreBindings(std::chrono::milliseconds(0));
    }
}

void KeyInjector::RefreshMapping() {
    const int count = maxCode_ - minCode_ + 1;
    KeySym* symbols = XGetKeyboardMapping(display_, static_cast<KeyCode>(minCode_), count, &perCode_);
    mapping_.assign(symbols, symbols + static_cast<size_t>(count) * static_cast<size_t>(perCode_));
    XFree(symbols);
    ReadGroupLevels();
    spareCodes_.clear();
    for (int code = maxCode_; code >= minCode_; --code) {
        const size_t first = static_cast<size_t>(code - minCode_) * static_cast<size_t>(perCode_);
        bool empty = std::all_of(mapping_.begin() + static_cast<std::ptrdiff_t>(first),
                                 mapping_.begin() + static_cast<std::ptrdiff_t>(first + perCode_),
                                 [](KeySym symbol) { return symbol == NoSymbol; });
        if (empty || Temporary(code)) {
            spareCodes_.push_back(static_cast<KeyCode>(code));
        }
        if (spareCodes_.size() == 4) {
            break;
        }
    }
}

KeyCode KeyInjector::CodeOf(uint32_t symbol) const {
    // From the mapping as last read, never Xlib's copy, which may be older.
    for (int level = 0; level < perCode_; ++level) {
        for (int code = minCode_; code <= maxCode_; ++code) {
            const size_t index = static_cast<size_t>(code - minCode_) * static_cast<size_t>(perCode_) +
                                 static_cast<size_t>(level);
            if (mapping_[index] == symbol) {
                return static_cast<KeyCode>(code);
            }
        }
    }
    return 0;
}

void KeyInjector::ReadGroupLevels() {
    const auto count = static_cast<size_t>(maxCode_ - minCode_) + 1;
    groupLevels_.assign(count, Levels{NoSymbol, NoSymbol});
    XkbDescPtr xkb =
        xkbEvent_ >= 0 ? XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd) : nullptr;
    for (size_t key = 0; key < count; ++key) {
        const auto code = static_cast<KeyCode>(static_cast<size_t>(minCode_) + key);
        if (xkb == nullptr) {
            // The core map: its first two columns are the first group's.
            for (size_t level = 0; level < std::min<size_t>(static_cast<size_t>(perCode_), 2); ++level) {
                groupLevels_[key][level] = mapping_[key * static_cast<size_t>(perCode_) + level];
            }
            continue;
        }
        // XKB's own reading of the key: its type gives the level Shift
        // reaches, and a key with fewer groups wraps the group in use
        // round as the server does.
        for (size_t level = 0; level < 2; ++level) {
            const unsigned modifiers = XkbBuildCoreState(level == 1 ? ShiftMask : 0, group_);
            unsigned unused = 0;
            KeySym symbol = NoSymbol;
            if (XkbTranslateKeyCode(xkb, code, modifiers, &unused, &symbol)) {
                groupLevels_[key][level] = symbol;
            }
        }
    }
    if (xkb != nullptr) {
        XkbFreeKeyboard(xkb, 0, True);
    }
}

bool KeyInjector::Temporary(int code) const {
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [code](const Binding& binding) { return binding.code == code; });
}

std::optional<KeyInjector::Location> KeyInjector::Find(uint32_t symbol, bool plainOnly) const {
    // Level one first, then the Shift level, so that 'a' is never typed as
    // Shift plus something that happens to give it too.
    for (size_t level = 0; level < (plainOnly ? 1U : 2U); ++level) {
        for (size_t key = 0; key < groupLevels_.size(); ++key) {
            const int code = minCode_ + static_cast<int>(key);
            if (groupLevels_[key][level] == symbol && !Temporary(code)) {
                return Location{static_cast<KeyCode>(code), level == 1};
            }
        }
    }
    return std::nullopt;
}

std::optional<KeyInjector::Location> KeyInjector::Bind(uint32_t symbol) {
    if (spareCodes_.empty()) {
        return std::nullopt;
    }
    const KeyCode code = spareCodes_[nextSpare_ % spareCodes_.size()];
    ++nextSpare_;
    // The same symbol on both levels, so Shift held elsewhere changes nothing.
    KeySym symbols[2] = {symbol, symbol};
    XChangeKeyboardMapping(display_, code, 2, symbols, 1);
    XSync(display_, False);
    std::erase_if(bindings_, [code](const Binding& binding) { return binding.code == code; });
    bindings_.push_back({code, std::chrono::steady_clock::now()});
    return Location{code, false};
}

void KeyInjector::RestoreBindings(std::chrono::milliseconds age) {
    const auto now = std::chrono::steady_clock::now();
    bool changed = false;
    for (auto it = bindings_.begin(); it != bindings_.end();) {
        if (now - it->when >= age) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display_, it->code, 2, none, 1);
            it = bindings_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) {
        XSync(display_, False);
    }
}

void KeyInjector::Press(KeyCode code, bool down) {
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
}

void KeyInjector::Strike(KeyCode code, bool shift) {
    // Looked up only when needed: Xlib searches the whole keyboard map.
    const KeyCode shiftCode = shift ? CodeOf(keysym::ShiftLeft) : 0;
    if (shiftCode != 0) {
        Press(shiftCode, true);
    }
    Press(code, true);
    Press(code, false);
    if (shiftCode != 0) {
        Press(shiftCode, false);
    }
    Send();
}

void KeyInjector::Send() {
    if (handedOver_) {
        XFlush(display_);
        return;
    }
    handedOver_ = true;
    // The X server woken by these keys, and then the program it passes them
    // to, are often queued on this very processor, behind the rest of this
    // turn (the panel's repaint, whose pixels the server would also take
    // before passing the keys on). So the turn waits here: the round trip
    // sends the keys and its request in one write and returns once the
    // server has written the keys out, and the yield lets the woken program
    // read them first. Keys later in the same turn (a string) have nobody
    // waiting on each of them and are only flushed.
    XSync(display_, False);
    sched_yield();
}

void KeyInjector::Play(const KeyStroke& stroke) {
    if (!available_) {
        return;
    }
    using Kind = KeyStroke::Kind;
    switch (stroke.kind) {
    case Kind::Hold:
    case Kind::Release: {
        if (KeyCode code = CodeOf(stroke.symbol); code != 0) {
            Press(code, stroke.kind == Kind::Hold);
            Send();
        }
        break;
    }
    case Kind::Strike:
        // The key's own level, with Shift as asked: a letter struck for a
        // shortcut (Ctrl and c) must be that letter in the group in use.
        if (auto location = Find(stroke.symbol, true)) {
            Strike(location->code, stroke.shift);
        } else if (auto bound = Bind(stroke.symbol)) {
            Strike(bound->code, stroke.shift);
        }
        break;
    case Kind::Type:
        if (auto location = Find(stroke.symbol, false)) {
            Strike(location->code, location->shift);
        } else if (auto bound = Bind(stroke.symbol)) {
            Strike(bound->code, false);
        }
        break;
    }
}

} // namespace desktop
