// What the date and span panels' layouts share: their faces and picture
// strips, and keys 0 to 18 (the switch keys down the left, the keypad, the
// clear, other-panel and send keys down the right), which differ only in the
// picture of key 9, the switch to the other panel. Each layout appends the
// keys of its rows.
#pragma once

#include "quillet/datepanel/KeyDesign.h"
#include "quillet/keyboard/KeyRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillet::rows_keypad {

constexpr int32_t kKeyCount = 19;

// The shared keys by what they do.
namespace key {
constexpr int32_t FullScreenKeyboard = 0;
constexpr int32_t Clear = 4;
constexpr int32_t Numpad = 5;
constexpr int32_t OtherPanel = 9;
constexpr int32_t Alphabet = 10;
constexpr int32_t Calculator = 14;
constexpr int32_t PlusMinus = 16;
constexpr int32_t Point = 17;
constexpr int32_t Send = 18;
} // namespace key

inline constexpr const char16_t* kFaceElements[] = {u"Btn_Digit", u"Btn_Func",  u"Btn_Func_Date",
                                                    u"Btn_Equal", u"Btn_Clear", u"Btn_Switch_Calc"};
inline constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Operators", u"Date_Time",
                                                     u"Date_Time_Func"};

// Faces, in the order of kFaceElements.
namespace face {
constexpr int32_t Digit = 0;
constexpr int32_t Function = 1;
constexpr int32_t DateFunction = 2;
constexpr int32_t Tall = 3;
constexpr int32_t Clear = 4;
constexpr int32_t Switch = 5;
} // namespace face

// Strips, in the order of kStripElements, and the frames the keys show.
namespace strip {
constexpr uint8_t SwitchWnd = 0;
constexpr uint8_t Operators = 1;
constexpr uint8_t DateTime = 2;
} // namespace strip
constexpr uint8_t kToFullScreen = 0, kToNumpad = 1, kToCalculator = 2, kToAlphabet = 3, kToDate = 5,
                  kToSpan = 6;
constexpr uint8_t kClearAll = 7, kSendImage = 10;
constexpr uint8_t kUnitImage = 0, kTodayImage = 4, kComputeImage = 6;

// Keys 0 to 18 followed by the row keys; key 9 shows `otherPanel` of the
// switch strip.
template <std::size_t RowKeys>
constexpr std::array<KeyRecord, kKeyCount + RowKeys> WithRowKeys(uint8_t otherPanel,
                                                                 const std::array<KeyRecord, RowKeys>& rows) {
    const std::array<KeyRecord, kKeyCount> keypad = {
        PictureKey(0, 0, 20, 20, face::Function, strip::SwitchWnd, kToFullScreen),
        LabelKey(167, 0, 185, 20, face::Digit, u"7"),
        LabelKey(185, 0, 203, 20, face::Digit, u"8"),
        LabelKey(203, 0, 221, 20, face::Digit, u"9"),
        PictureKey(221, 0, 239, 20, face::Clear, strip::Operators, kClearAll),
        PictureKey(0, 20, 20, 40, face::Function, strip::SwitchWnd, kToNumpad),
        LabelKey(167, 20, 185, 40, face::Digit, u"4"),
        LabelKey(185, 20, 203, 40, face::Digit, u"5"),
        LabelKey(203, 20, 221, 40, face::Digit, u"6"),
        PictureKey(221, 20, 239, 60, face::Tall, strip::SwitchWnd, otherPanel),
        PictureKey(0, 40, 20, 60, face::Function, strip::SwitchWnd, kToAlphabet),
        LabelKey(167, 40, 185, 60, face::Digit, u"1"),
        LabelKey(185, 40, 203, 60, face::Digit, u"2"),
        LabelKey(203, 40, 221, 60, face::Digit, u"3"),
        PictureKey(0, 60, 20, 79, face::Switch, strip::SwitchWnd, kToCalculator),
        LabelKey(167, 60, 185, 79, face::Digit, u"0"),
        LabelKey(185, 60, 203, 79, face::Digit, u"+/-"),
        LabelKey(203, 60, 221, 79, face::Digit, u"."),
        PictureKey(221, 60, 239, 79, face::Function, strip::Operators, kSendImage),
    };
    std::array<KeyRecord, kKeyCount + RowKeys> keys{};
    for (std::size_t i = 0; i < keypad.size(); ++i) {
        keys[i] = keypad[i];
    }
    for (std::size_t i = 0; i < RowKeys; ++i) {
        keys[kKeyCount + i] = rows[i];
    }
    return keys;
}

// Whether key `index` of a layout shows `frame` of picture strip `strip`.
template <std::size_t Count>
constexpr bool Shows(const std::array<KeyRecord, Count>& keys, int32_t index, uint8_t strip, uint8_t frame) {
    const KeyRecord& key = keys[static_cast<std::size_t>(index)];
    return key.glyph.strip == strip && key.glyph.frame == frame;
}

// Keys 0 to 18 of a layout are where their pictures and labels say: the
// switches, clear and send, the signs, and key 9 showing `otherPanel`.
template <std::size_t Count>
constexpr bool KeypadAsDesigned(const std::array<KeyRecord, Count>& keys, uint8_t otherPanel) {
    return Count >= kKeyCount && Shows(keys, key::FullScreenKeyboard, strip::SwitchWnd, kToFullScreen) &&
           Shows(keys, key::Numpad, strip::SwitchWnd, kToNumpad) &&
           Shows(keys, key::OtherPanel, strip::SwitchWnd, otherPanel) &&
           Shows(keys, key::Alphabet, strip::SwitchWnd, kToAlphabet) &&
           Shows(keys, key::Calculator, strip::SwitchWnd, kToCalculator) &&
           Shows(keys, key::Clear, strip::Operators, kClearAll) &&
           Shows(keys, key::Send, strip::Operators, kSendImage) && keys[key::PlusMinus].label[0] == u'+' &&
           keys[key::Point].label[0] == u'.';
}

} // namespace quillet::rows_keypad
