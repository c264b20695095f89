#include "quillet/tip/TipLayout.h"

#include "quillet/keyboard/FunctionPanelHost.h"

#include <array>

namespace quillet::tip_layout {

namespace {

namespace face {
constexpr int32_t Digit = 0;
constexpr int32_t Function = 1;
constexpr int32_t Switch = 2;
constexpr int32_t Clear = 3;
constexpr int32_t Equal = 4;
} // namespace face

constexpr GlyphRef kLabel{kLabelGlyph, 0};
constexpr GlyphRef kBlank{kNoGlyph, 0};
constexpr GlyphRef SwitchPicture(uint8_t frame) {
    return {0, frame};
}
constexpr GlyphRef Operator(uint8_t frame) {
    return {1, frame};
}

constexpr Key Digit(int32_t left, int32_t top, int32_t right, int32_t bottom, const char16_t* label) {
    return {{left, top, right, bottom, face::Digit, 0, kLabel, label}, Action::Type};
}
constexpr Key Blank(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {{left, top, right, bottom, face::Function, 0, kBlank}, Action::None};
}
// The switch keys fill the left column, 0 to 20. The mode ends up in the record's code, which the
// panel hands to the host on release.
constexpr Key SwitchKey(int32_t top, int32_t bottom, int32_t keyFace, uint8_t frame, int32_t mode) {
    return {{0, top, 20, bottom, keyFace, 0, SwitchPicture(frame), nullptr, mode}, Action::Switch};
}

// Coordinates are in unscaled panel units. Rows are 20 high except the last, which runs from 60 to
// 79, and the compute key spans two rows, 20 to 60. The "+/-" key is drawn but has no action.
constexpr Key kKeys[kKeyCount] = {
    SwitchKey(0, 20, face::Function, 0, panel_mode::FullScreenKeyboard),
    Digit(131, 0, 149, 20, u"7"),
    Digit(149, 0, 167, 20, u"8"),
    Digit(167, 0, 185, 20, u"9"),
    Blank(185, 0, 203, 20),
    Blank(203, 0, 221, 20),
    {{221, 0, 239, 20, face::Clear, 0, Operator(7)}, Action::Clear},
    SwitchKey(20, 40, face::Function, 1, panel_mode::Numpad),
    Digit(131, 20, 149, 40, u"4"),
    Digit(149, 20, 167, 40, u"5"),
    Digit(167, 20, 185, 40, u"6"),
    Blank(185, 20, 203, 40),
    Blank(203, 20, 221, 40),
    {{221, 20, 239, 60, face::Equal, 0, Operator(8)}, Action::Compute},
    SwitchKey(40, 60, face::Function, 3, panel_mode::Alphabet),
    Digit(131, 40, 149, 60, u"1"),
    Digit(149, 40, 167, 60, u"2"),
    Digit(167, 40, 185, 60, u"3"),
    Blank(185, 40, 203, 60),
    Blank(203, 40, 221, 60),
    SwitchKey(60, 79, face::Switch, 5, panel_mode::Date),
    Digit(131, 60, 149, 79, u"0"),
    {{149, 60, 167, 79, face::Digit, 0, kLabel, u"+/-"}, Action::None},
    Digit(167, 60, 185, 79, u"."),
    Blank(185, 60, 203, 79),
    Blank(203, 60, 221, 79),
    {{221, 60, 239, 79, face::Function, 0, Operator(10)}, Action::Send},
};

constexpr std::array<KeyRecord, kKeyCount> MakeRecords() {
    std::array<KeyRecord, kKeyCount> records{};
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = kKeys[i].record;
    }
    return records;
}

constexpr std::array<KeyRecord, kKeyCount> kRecords = MakeRecords();

} // namespace

std::span<const Key, kKeyCount> Keys() {
    return std::span<const Key, kKeyCount>(kKeys);
}

KeyTable DesignTable() {
    return KeyTable(kRecords);
}

// Built on the first call and the same object afterwards, so changes made through the reference
// last until a new DesignTable() is assigned.
KeyTable& Table() {
    static KeyTable table = DesignTable();
    return table;
}

} // namespace quillet::tip_layout
