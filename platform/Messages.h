// Message numbers, style bits, show commands and virtual keys with the
// device's own values, so that numbers that cross component borders keep
// their meaning. The names are ours.
#pragma once

#include <cstdint>

namespace platform {

namespace msg {
constexpr uint32_t Create = 0x0001;    // LParam: const CreateInfo*; a result of -1 refuses the window
constexpr uint32_t Destroy = 0x0002;   // the window and its children still exist
constexpr uint32_t Move = 0x0003;      // LParam: MakeLParam of the new position in parent coordinates
constexpr uint32_t Size = 0x0005;      // LParam: MakeLParam of the new client width and height
constexpr uint32_t Activate = 0x0006;  // WParam: activate:: value; LParam: the other window
constexpr uint32_t SetFocus = 0x0007;  // WParam: the window that lost the focus
constexpr uint32_t KillFocus = 0x0008; // WParam: the window that gets the focus
constexpr uint32_t SetText = 0x000C;   // LParam: const char16_t*, zero-terminated; result 1 or 0
constexpr uint32_t GetText = 0x000D;   // WParam: buffer size in characters; LParam: char16_t*
constexpr uint32_t GetTextLength = 0x000E;
constexpr uint32_t Paint = 0x000F;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t EraseBackground = 0x0014;  // WParam: DrawingContext*; result 1 when erased
constexpr uint32_t ShowWindow = 0x0018;       // WParam: 1 shown, 0 hidden
constexpr uint32_t SettingChange = 0x001A;    // WParam: what changed, e.g. setting::Orientation
constexpr uint32_t WindowPosChanged = 0x0047; // LParam: const WindowPosition*
constexpr uint32_t FinalDestroy = 0x0082;     // the last message; the handle is gone after it
constexpr uint32_t KeyDown = 0x0100;          // WParam: virtual key
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t Char = 0x0102;      // WParam: UTF-16 character
constexpr uint32_t Timer = 0x0113;     // WParam: timer id
constexpr uint32_t MouseMove = 0x0200; // LParam of pen messages: MakeLParam of the client point
constexpr uint32_t PenMove = MouseMove;
constexpr uint32_t PenDown = 0x0201;
constexpr uint32_t PenUp = 0x0202;
constexpr uint32_t DoubleTap = 0x0203;
constexpr uint32_t Cut = 0x0300;
constexpr uint32_t Copy = 0x0301;
constexpr uint32_t Paste = 0x0302;
constexpr uint32_t Clear = 0x0303;
constexpr uint32_t User = 0x0400;

// Edit control messages.
constexpr uint32_t EM_GETSEL = 0x00B0;     // WParam, LParam: int32_t* or 0; result start | end << 16
constexpr uint32_t EM_SETSEL = 0x00B1;     // WParam start, LParam end; start -1 removes, end -1 is the end
constexpr uint32_t EM_REPLACESEL = 0x00C2; // LParam: const char16_t*, zero-terminated

// Registered messages are numbered from here on.
constexpr uint32_t FirstRegistered = 0xC000;
constexpr uint32_t LastRegistered = 0xFFFF;
} // namespace msg

namespace activate {
constexpr uint32_t Inactive = 0;
constexpr uint32_t Active = 1;
constexpr uint32_t ClickActive = 2;
} // namespace activate

namespace setting {
constexpr uint32_t Orientation = 0x3002; // the screen was turned
} // namespace setting

namespace style {
constexpr uint32_t Popup = 0x80000000;
constexpr uint32_t Child = 0x40000000;
constexpr uint32_t Visible = 0x10000000;
constexpr uint32_t Border = 0x00800000; // a one-pixel black frame around the client area
// Edit control styles.
constexpr uint32_t EditMultiLine = 0x0004;
} // namespace style

namespace ex_style {
constexpr uint32_t Topmost = 0x00000008;
constexpr uint32_t NoActivate = 0x08000000; // a tap does not bring the window to the front
} // namespace ex_style

namespace class_style {
constexpr uint32_t VerticalRedraw = 0x0001;   // repaint all when the height changes
constexpr uint32_t HorizontalRedraw = 0x0002; // repaint all when the width changes
} // namespace class_style

namespace show {
constexpr int Hide = 0;
constexpr int ShowNoActivate = 4;
constexpr int Show = 5;
constexpr int ShowInPlaceNoActivate = 8;
} // namespace show

namespace vk {
constexpr uint32_t Back = 0x08;
constexpr uint32_t Tab = 0x09;
constexpr uint32_t Return = 0x0D;
constexpr uint32_t Shift = 0x10;
constexpr uint32_t Control = 0x11;
constexpr uint32_t Capital = 0x14;
constexpr uint32_t Space = 0x20;
constexpr uint32_t End = 0x23;
constexpr uint32_t Home = 0x24;
constexpr uint32_t Left = 0x25;
constexpr uint32_t Up = 0x26;
constexpr uint32_t Right = 0x27;
constexpr uint32_t Down = 0x28;
constexpr uint32_t Delete = 0x2E;
} // namespace vk

} // namespace platform
