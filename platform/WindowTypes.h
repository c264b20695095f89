// The handle and parameter types of windows and messages, with the device's
// widths, and the packing of a point into a message parameter.
//
// A window procedure is a plain function pointer so that a procedure replaced
// by handle can be put back exactly (subclassing compares and restores it).
#pragma once

#include "platform/Geometry.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>

namespace platform {

using WindowHandle = uint32_t; // 0 means no window
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;
using WindowProc = LResult (*)(WindowHandle, uint32_t message, WParam, LParam);

constexpr WindowHandle kNoWindow = 0;

// x in the low 16 bits, y in the next 16, both signed, as pen messages carry
// their position.
constexpr LParam MakeLParam(int32_t x, int32_t y) {
    return static_cast<LParam>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

constexpr Point PointFromLParam(LParam value) {
    return {static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)),
            static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF))};
}

// The zero-terminated text a message parameter points to (msg::SetText,
// WM_PASTE's text); empty for a null pointer. At most `limit` + 1
// characters are looked at, so a longer text comes back `limit` + 1 long for
// the caller to refuse, and an endless one is never read to its end.
inline TextView TextOfParameter(LParam pointer, size_t limit) {
    const auto* text = reinterpret_cast<const char16_t*>(pointer);
    if (!text) {
        return {};
    }
    size_t length = 0;
    while (length <= limit && text[length] != 0) {
        ++length;
    }
    return TextView(text, length);
}

// What a window is created from; msg::Create carries a pointer to it as its
// LParam. The texts are only valid during the creation call.
struct CreateInfo {
    TextView className; // empty: no class, the procedure below is required
    TextView windowName;
    uint32_t style = 0;   // style:: bits
    uint32_t exStyle = 0; // ex_style:: bits
    Rect rect;            // in the parent's client coordinates (screen for top-level windows)
    WindowHandle parent = kNoWindow;
    uint32_t id = 0;                // child identifier
    WindowProc procedure = nullptr; // null: the class's procedure
    void* userData = nullptr;
};

// msg::WindowPosChanged carries a pointer to this as its LParam.
struct WindowPosition {
    WindowHandle window = kNoWindow;
    Rect rect; // the new rectangle in the parent's client coordinates
};

// Input as the event loop queues it; pen points are screen points.
struct InputEvent {
    enum class Kind { PenDown, PenMove, PenUp, DoubleTap, KeyDown, KeyUp, Char };
    Kind kind = Kind::PenDown;
    Point point;
    uint32_t code = 0; // virtual key or UTF-16 character
};

} // namespace platform
