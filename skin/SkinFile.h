// A skin description file: single-byte text whose lines name, by element,
// the pictures of a skin ("Arrows arrows.png 6", also written with "*=*"
// and "*" as separators) and its colours ("_KB_Text_color=255,255,255").
// The first line that names an element wins; names are compared without
// regard to case. Lines are read as the device's line reader reads them:
// up to a line feed and never more than 255 bytes, so a longer line
// continues as the next one.
//
// SkinPicture and SkinColour read the chosen skin's file once into a table
// (LoadedSkins) and again only when the file changes or is forgotten.
#pragma once

#include "platform/Color.h"
#include "platform/Text.h"
#include "skin/SkinPictureEntry.h"
#include "skin/SkinTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skin {

class SkinFile {
  public:
    explicit SkinFile(std::string bytes) : bytes_(std::move(bytes)) {}

    // The file InstallFolder\SIP\Skins\<skinName>.sip; nullopt when it
    // cannot be read or the name is not a plain file name.
    static std::optional<SkinFile> Open(platform::TextView skinName);

    // The first picture line naming the element, file name as written.
    std::optional<SkinPictureEntry> FindPicture(platform::TextView element) const;
    // The first colour line naming the element.
    std::optional<platform::Color> FindColour(platform::TextView element) const;
    // Every picture and colour line, for look-ups that give what the two
    // above give.
    SkinTable ReadTable() const;

    // The value part of a colour line: "red,green,blue", each read as a
    // decimal number of which only the low 8 bits count.
    static platform::Color ParseColourValue(std::string_view value);

  private:
    std::string bytes_;
};

// The file name of a picture's high-resolution variant: the last four
// characters (the extension with its dot) become "_VGA.PNG".
platform::Text VgaPictureName(platform::TextView fileName);
// The file name of a picture drawn at a display factor: "blue_alpha.png"
// at 4.5 is "blue_alpha@4.5.png" (the factor as its shortest decimal).
platform::Text FactorPictureName(platform::TextView fileName, double factor);

// The full path of the element's picture in the skin's folder (its "_VGA"
// variant when DisplayScale is 2, or the one drawn at the PictureFactor
// where the folder has it) and its frame count; an empty text, with
// frameCount untouched, when the file, the element or a safe name is missing.
platform::Text SkinPicture(platform::TextView element, platform::TextView skinName, int32_t& frameCount);
// The element's colour, or black when the file or the element is missing.
platform::Color SkinColour(platform::TextView element, platform::TextView skinName);

} // namespace skin
