// The tip calculator's fixed layout: 27 keys of the 240 x 80 panel, each
// one record of its rectangle, face, flags, picture or label (and, for a
// switch key, the mode it shows as its code) and what the panel does when
// it is released. The key table is taken from these records.
//
// Faces: 0 "Btn_Digit", 1 "Btn_Func", 2 "Btn_Switch_Calc", 3 "Btn_Clear",
// 4 "Btn_Equal". Strips: 0 "SwitchWnd", 1 "Operators", 2 "Tip" (the labels
// of the three input fields, drawn by the panel, not on keys).
#pragma once

#include "quillet/keyboard/KeyTable.h"

#include <cstdint>
#include <span>

namespace quillet::tip_layout {

constexpr int32_t kKeyCount = 27;

// The skin elements of the faces and strips, in index order.
constexpr const char16_t* kFaceElements[] = {u"Btn_Digit", u"Btn_Func", u"Btn_Switch_Calc", u"Btn_Clear",
                                             u"Btn_Equal"};
constexpr const char16_t* kStripElements[] = {u"SwitchWnd", u"Operators", u"Tip"};
// The strip whose cells 0, 1 and 2 label people, tip and bill.
constexpr uint8_t kLabelStrip = 2;

enum class Action : uint8_t {
    None,
    Type,    // the key's label goes into the active input
    Clear,   // the active input is emptied
    Compute, // tip and total per person
    Send,    // the summary goes to the application
    Switch,  // the host shows the key's mode
};

struct Key {
    KeyRecord record; // record.code is the mode of Action::Switch
    Action action{};
};

std::span<const Key, kKeyCount> Keys();
// The library's one tip key table.
// A fresh table as designed, not doubled; a fresh library state assigns it
// to Table().
KeyTable DesignTable();
KeyTable& Table();

} // namespace quillet::tip_layout
