// The key layout of the full-screen keyboard's skins, drawn upright in a
// 240 x 240 block (editor line, command row, four rows of keys) and a strip
// of digit keys 80 pixels deep beside it. A portrait skin puts the strip
// below the block (240 x 320); a landscape skin puts it left of the block
// (320 x 240) and is stored turned a quarter against the clock, as large
// as a portrait screen, so that the program's turn on a landscape screen
// shows it upright. Either way the whole block lies in the picture's top
// 240 x 240, which is what a square screen shows.
#pragma once

#include "tarn/KeyMap.h"

#include <string>
#include <vector>

namespace tarnskin {

enum class KeyKind { Letter, Function, Command, Digit };

struct LayoutKey {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    KeyKind kind = KeyKind::Letter;
    std::string label;       // UTF-8, drawn large
    std::string symbolLabel; // the layer-1 value, drawn small top right
    std::string accentLabel; // the layer-2 value, drawn small bottom right
    std::vector<std::string> tokens;
};

struct Layout {
    bool landscape = false;
    int width = 0; // upright design size at scale 1
    int height = 0;
    tarn::KeyRect editor;
    tarn::KeyRect page;
    std::vector<LayoutKey> keys;
};

Layout MakeLayout(bool landscape);

// The key map text at the given scale, in the stored (picture) frame.
std::string KeyMapText(const Layout& layout, int scale);

} // namespace tarnskin
