/*
 * Turns host key symbols into device virtual keys, tells typed text from control codes, and counts
 * mouse presses in a row. The key functions are plain lookups without state; only ClickCounter
 * remembers anything, namely the last press and the count so far.
 */
#include "device/HostInput.h"

#include <cstdlib>

namespace device {

namespace {

// X11 key symbols (X11/keysymdef.h).
constexpr uint32_t kBackSpace = 0xFF08;
constexpr uint32_t kTab = 0xFF09;
constexpr uint32_t kReturn = 0xFF0D;
constexpr uint32_t kEscape = 0xFF1B;
constexpr uint32_t kHome = 0xFF50;
constexpr uint32_t kLeft = 0xFF51;
constexpr uint32_t kUp = 0xFF52;
constexpr uint32_t kRight = 0xFF53;
constexpr uint32_t kDown = 0xFF54;
constexpr uint32_t kEnd = 0xFF57;
constexpr uint32_t kShiftLeft = 0xFFE1;
constexpr uint32_t kShiftRight = 0xFFE2;
constexpr uint32_t kControlLeft = 0xFFE3;
constexpr uint32_t kControlRight = 0xFFE4;
constexpr uint32_t kDelete = 0xFFFF;

} // namespace

uint32_t VirtualKeyOfKeySymbol(uint32_t keySymbol) {
    switch (keySymbol) {
    case kBackSpace:
        return 0x08;
    case kTab:
        return 0x09;
    case kReturn:
        return 0x0D;
    case kEscape:
        return 0x1B;
    case kLeft:
        return 0x25;
    case kUp:
        return 0x26;
    case kRight:
        return 0x27;
    case kDown:
        return 0x28;
    case kHome:
        return 0x24;
    case kEnd:
        return 0x23;
    case kDelete:
        return 0x2E;
    case kShiftLeft:
    case kShiftRight:
        return 0x10;
    case kControlLeft:
    case kControlRight:
        return 0x11;
    default:
        return 0;
    }
}

char16_t CharacterOfVirtualKey(uint32_t virtualKey) {
    switch (virtualKey) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B:
        return static_cast<char16_t>(virtualKey);
    default:
        return 0;
    }
}

// The first byte decides for the whole text. The cast matters where char is signed: the first byte
// of a two-byte character, such as 0xC3, would otherwise be negative and fail the test.
bool IsTypedText(std::string_view utf8) {
    return !utf8.empty() && static_cast<unsigned char>(utf8[0]) >= 0x20 && utf8[0] != 0x7F;
}

int32_t ClickCounter::Press(uint32_t time, int32_t x, int32_t y) {
    // Unsigned difference: right across the clock's wrap.
    if (count_ == 0 || time - lastTime_ >= kMilliseconds || std::abs(x - lastX_) > kRadius ||
        std::abs(y - lastY_) > kRadius) {
        count_ = 0;
    }
    // Each press is measured from the one before, not from the first of the run.
    lastTime_ = time;
    lastX_ = x;
    lastY_ = y;
    if (count_ < 255) {
        ++count_;
    }
    return count_;
}

} // namespace device
