// Turns the keys of the alphabet keyboard and the keypad into calls of the
// soft input panel's IIMCallback. It keeps the sticky Shift and Ctrl states
// (each holds the system's key down until the next key sent or the next
// press of the same modifier) and RecentText, the text typed lately, from
// whose end autotext expands when a word ends.
//
// A key is its index in the panel's key table, its label (the first
// character is what counts) and its KeyRecord flags. Keys with an empty
// label send nothing. Without a callback nothing is sent, but the states
// still follow the keys. The callback is never reference-counted.
#pragma once

#include "platform/SoftInputPanel.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"
#include "quillet/keyboard/KeyPair.h"

#include <cstdint>

namespace quillet {

// Flag bits of a key that the sender reads.
namespace sender_flag {
constexpr uint32_t VirtualKey = 0x02;
constexpr uint32_t Switch = 0x04;
constexpr uint32_t AlternateSet = 0x40;
constexpr uint32_t Language = 0x80;
} // namespace sender_flag

class KeySender : public StrokeKeys {
  public:
    // RecentText is shortened whenever it grows past this many characters.
    static constexpr size_t kMaxRecentText = 255;
    static constexpr size_t kShortenedRecentText = 64;
    static constexpr int32_t kNoControlCode = -1;

    KeySender() = default;
    virtual ~KeySender() = default;

    // Stores the callback and starts over: Shift and Ctrl released (without
    // telling the system), RecentText empty.
    void AttachCallback(platform::IIMCallback* callback);
    // 1 runs autotext at the end of words (the alphabet's sender).
    void SetAutotext(int32_t on) { autotext_ = on; }
    // The control character sent for each key while Ctrl is held (-1 for
    // none); `count` entries. Without a table no key has one.
    void SetControlCodes(const int32_t* codes, int32_t count);
    void SetOwner(platform::WindowHandle owner) { owner_ = owner; }

    void SendKey(int32_t index, platform::TextView label, uint32_t flags);
    // The first `count` characters (all when 0 or more than there are).
    void SendText(platform::TextView text, size_t count = 0);
    void SendReturn() override { SendPair(0x0D); }
    void SendBackspace() override { SendPair(0x08); }
    void SendSpace() override { SendPair(0x20); }
    void SendTab() { SendPair(0x09); }
    // 0x10 Shift or 0x11 Ctrl: presses it when up, releases it when down.
    void ToggleModifier(uint32_t modifier);

    platform::IIMCallback* callback() const { return callback_; }
    const platform::Text& recentText() const { return recentText_; }
    int32_t shiftState() const { return shift_; }
    int32_t controlState() const { return control_; }
    int32_t autotext() const { return autotext_; }

    static bool IsSeparator(char16_t c);
    static bool IsWordBreak(char16_t c);

  private:
    // The down and up character events of a control key whose virtual key
    // and character are both `code`.
    void SendPair(char16_t code);
    void SendCharacter(int32_t index, char16_t c);
    void SendVirtualKey(uint32_t virtualKey);
    void CharEvent(uint32_t virtualKey, uint32_t flags, uint32_t shiftWord, char16_t c);
    void ReleaseModifiers();
    void AppendRecent(platform::TextView text);
    int32_t ControlCode(int32_t index) const;

    platform::IIMCallback* callback_ = nullptr;
    platform::Text recentText_;
    int32_t shift_ = 0;
    int32_t control_ = 0;
    platform::WindowHandle owner_ = platform::kNoWindow;
    int32_t autotext_ = 0;
    const int32_t* controlCodes_ = nullptr;
    int32_t controlCodeCount_ = 0;
};

} // namespace quillet
