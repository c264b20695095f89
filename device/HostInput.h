// What the windowed handheld makes of the host's keyboard and mouse, apart
// from any window system: the host keys that have a device virtual key, the
// text that a key types, and when a mouse press is a double tap.
#pragma once

#include <cstdint>
#include <string_view>

namespace device {

// The device virtual key of a host key, named by its X11 key symbol without
// modifiers (Tab, not Shift+Tab's ISO_Left_Tab); 0 for the keys that type
// text instead.
uint32_t VirtualKeyOfKeySymbol(uint32_t keySymbol);
// The character that a virtual key above types too (Backspace, Tab, Return,
// Escape); 0 for none.
char16_t CharacterOfVirtualKey(uint32_t virtualKey);
// Whether the UTF-8 text that a key press produced is typed text: control
// codes (Ctrl+A, the Return and Backspace codes) are not, as the virtual
// keys above bring those.
bool IsTypedText(std::string_view utf8);

// Counts mouse presses the way the host's toolkit does: a press within
// 500 ms of the one before and within 32 window pixels of it counts on, any
// other starts again at one. The second press in a row is the double tap.
class ClickCounter {
  public:
    static constexpr uint32_t kMilliseconds = 500;
    static constexpr int32_t kRadius = 32;
    // `time` in milliseconds of a clock that may wrap (the X server's).
    int32_t Press(uint32_t time, int32_t x, int32_t y);

  private:
    int32_t count_ = 0;
    uint32_t lastTime_ = 0;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
};

} // namespace device
