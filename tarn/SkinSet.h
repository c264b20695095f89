// A skin set of the full-screen keyboard: the file Skins\NAME.plinth in the
// program folder names the key map, word list and pictures of the skin in
// the folder Skins\NAME\. Its lines, each read as single-byte text of at
// most 255 bytes and trimmed:
//
//     1  "0" for a keyboard drawn upright (not sideways), anything else 1
//     2  key map name       -> NAME\line + suffix + ".map"
//     3  word list name     -> NAME\line + ".dic"
//     4  normal picture     -> NAME\line + suffix + ".png"
//     5  pressed picture    -> NAME\line + suffix + ".png"
//     6  thumb picture      -> NAME\line + suffix + ".png"
//     7  optional marker colour "red, green, blue"
//
// The suffix is "_VGA" on a screen 480 or 640 pixels high. Lines 1 to 6 must
// not be empty: the first empty one ends the reading, keeping what was set.
#pragma once

#include "platform/Color.h"
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace tarn {

struct SkinSet {
    platform::Color MarkerColour = platform::Rgb(128, 0, 0);
    int32_t Sideways = 1;
    platform::Text NormalPicturePath = u"defaultNormal.png";
    platform::Text PressedPicturePath = u"defaultPress.png";
    platform::Text ThumbPicturePath = u"thumb.png";
    platform::Text WordListPath = u"default.dic";
    platform::Text KeyMapPath = u"default.map";
    platform::Text SkinFolder;

    // Reads ProgramFolder() + "Skins\" + name + ".plinth". True when the
    // file was read to its sixth line. A name that is not a plain file name
    // reads nothing and keeps the defaults.
    bool Load(platform::TextView skinName);
    // The same over the file's bytes, for a skin folder already chosen.
    bool Parse(std::string_view bytes, platform::TextView skinFolder, bool highResolution);

    // The colour of a seventh line: blanks removed, split at the first and
    // the last comma, each part a decimal number cut to its low 8 bits.
    static platform::Color ParseColour(platform::TextView line);
};

} // namespace tarn
