// The handle and parameter types of windows and messages, with the device's
// widths, and the packing of a point into a message parameter.
//
// A window procedure is a plain function pointer so that a procedure replaced
// by handle can be put back exactly (subclassing compares and restores it).
#pragma once

#include "platform/Geometry.h"
#include "platform/Text.h"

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
