// A skin description: the text a skin is generated from. It names the skin,
// its paints (plain colours used while drawing), the colour elements written
// to the skin file, the tones of key faces, and every face and strip picture
// with its size and what each frame shows.
//
// Line format ('#' starts a comment, blanks separate fields):
//
//     name blue
//     font DejaVuSansCondensed-Bold.ttf
//     style corner 2            corner radius of faces in pixels (0 = square)
//     style gloss 1             1 = shaded faces, 0 = flat faces
//     paint NAME R G B
//     colour ELEMENT R G B
//     tone NAME TOP BOTTOM BORDER PRESSED-TOP PRESSED-BOTTOM     (paint names)
//     face ELEMENT FILE HALF-WIDTH HEIGHT TONE CORNER-PAINT [open=bottom]
//          [notch=X] [span=ROWS] [offset=ROWS]
//     strip ELEMENT FILE FRAME-WIDTH HEIGHT INK MATTE [align=left] [size=PX] : FRAME...
//     include FILE
//
// A FRAME is a shape name or a text in double quotes. Sizes are those of the
// 240 x 80 design; the generator draws each picture again at twice the size.
// Parse never throws: a malformed line gives an error naming its line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skingen {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct NamedColour {
    std::string name;
    Rgb colour;
};

struct Tone {
    std::string name;
    // Paint names: top, bottom, border, pressed top, pressed bottom.
    std::array<std::string, 5> paints;
};

struct FaceSpec {
    std::string element;
    std::string file;
    int halfWidth = 0;
    int height = 0;
    std::string tone;
    std::string cornerPaint;
    bool openBottom = false;
    int notch = 0;  // > 0: the top edge is open from this column on
    int span = 0;   // rows the shading runs over (0 = the face's height)
    int offset = 0; // row of the shading at which this face starts
};

struct FrameSpec {
    bool isText = false;
    std::string value; // shape name, or UTF-8 text
};

struct StripSpec {
    std::string element;
    std::string file;
    int frameWidth = 0;
    int height = 0;
    std::string ink;
    std::string matte;
    bool alignLeft = false;
    int textSize = 9;
    std::vector<FrameSpec> frames;
};

struct SkinDescription {
    std::string name;
    std::string font;
    int corner = 2;
    bool gloss = true;
    std::vector<NamedColour> paints;
    std::vector<NamedColour> colours;
    std::vector<Tone> tones;
    std::vector<FaceSpec> faces;
    std::vector<StripSpec> strips;

    const Rgb* FindPaint(const std::string& paint) const;
    const Tone* FindTone(const std::string& tone) const;
};

struct ParseResult {
    SkinDescription description;
    std::string error; // empty on success
};

// Reads an included file by the name written in the description; nullopt
// when it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string&)>;

// Parses a description and checks that every tone and paint it names exists.
ParseResult ParseSkinDescription(const std::string& text, const IncludeReader& readInclude);

} // namespace skingen
