// Where the alphabet keyboard's character keys sit on a PC keyboard: each
// of the panel's 47 layout keys by the XKB name of the key in the same
// place (the US QWERTY key whose character it carries in the US language).
// The panel has no key for the ISO key left of Z (LSGT), nor for the
// Japanese and Brazilian extra keys, so their characters are not written.
#pragma once

#include <array>
#include <cstdint>

namespace xkblang {

struct PanelPosition {
    int32_t panelKey;   // index in the alphabet keyboard's key table
    const char* xkbKey; // XKB key name, e.g. "AD01" for the US q
};

inline constexpr std::array<PanelPosition, 47> kPanelPositions = {{
    {1, "AE01"},  {2, "AE02"},  {3, "AE03"},  {4, "AE04"},  {5, "AE05"},  {6, "AE06"},  {7, "AE07"},
    {8, "AE08"},  {9, "AE09"},  {10, "AE10"}, {11, "AE11"}, {12, "AE12"}, {15, "AD01"}, {16, "AD02"},
    {17, "AD03"}, {18, "AD04"}, {19, "AD05"}, {20, "AD06"}, {21, "AD07"}, {22, "AD08"}, {23, "AD09"},
    {24, "AD10"}, {25, "AD11"}, {26, "AD12"}, {28, "AC01"}, {29, "AC02"}, {30, "AC03"}, {31, "AC04"},
    {32, "AC05"}, {33, "AC06"}, {34, "AC07"}, {35, "AC08"}, {36, "AC09"}, {37, "AC10"}, {38, "AC11"},
    {41, "AB01"}, {42, "AB02"}, {43, "AB03"}, {44, "AB04"}, {45, "AB05"}, {46, "AB06"}, {47, "AB07"},
    {48, "AB08"}, {49, "AB09"}, {50, "AB10"}, {56, "TLDE"}, {57, "BKSL"},
}};

// The number of keys of the alphabet keyboard, and so of lines of a file.
inline constexpr int32_t kPanelKeyCount = 64;

} // namespace xkblang
