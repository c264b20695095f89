// One value of a key of the full-screen keyboard: what the key does in one
// layer and shift state. The same record fills the key map (every value of
// every key) and the keyboard's table of the values in effect.
#pragma once

#include <cstdint>

namespace tarn {

namespace key_flag {
constexpr uint32_t Pressed = 0x01;
constexpr uint32_t VirtualKey = 0x02;
constexpr uint32_t Command = 0x04;
// Shift or Caps Lock; always together with VirtualKey.
constexpr uint32_t Toggle = 0x08;
constexpr uint32_t Latched = 0x10;
constexpr uint32_t Layer = 0x20;
} // namespace key_flag

namespace key_command {
constexpr uint16_t Send = 1;
constexpr uint16_t Paste = 2;
constexpr uint16_t Copy = 3;
constexpr uint16_t PageView = 4;
} // namespace key_command

namespace virtual_key {
constexpr uint16_t Shift = 0x10;
constexpr uint16_t CapsLock = 0x14;
constexpr uint16_t Left = 0x25;
constexpr uint16_t Up = 0x26;
constexpr uint16_t Right = 0x27;
constexpr uint16_t Down = 0x28;
constexpr uint16_t Delete = 0x2E;
} // namespace virtual_key

// A key without VirtualKey, Command or Layer is a character key: the code
// is a UTF-16 character.
struct KeyValue {
    uint32_t flags = 0;
    uint16_t code = 0;

    bool IsCharacter() const {
        return (flags & (key_flag::VirtualKey | key_flag::Command | key_flag::Layer)) == 0;
    }
    friend bool operator==(const KeyValue&, const KeyValue&) = default;
};

} // namespace tarn
