// quillet-tarnskin: writes the full-screen keyboard's skin sets.
//
//     quillet-tarnskin OUTPUT-FOLDER [--font-folder FOLDER]
//
// For each skin: OUTPUT-FOLDER/NAME.plinth and, in OUTPUT-FOLDER/NAME/, the
// key maps keys.map and keys_VGA.map and the pictures normal, press and
// thumb (each also as _VGA at twice the size). The word list words.dic is
// made by quillet-wordlist and installed beside them.
#include "PngFile.h"
#include "TarnLayout.h"
#include "TarnPainter.h"
#include "TextPainter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The name serves as both the folder's name and the .plinth file's. The marker colour is kept as
// text because it is copied unchanged into that file.
struct SkinDefinition {
    const char* name{};
    bool landscape{};
    const char* markerColour{};
    tarnskin::Palette palette;
};

// The colours are matched to Palette's fields by position alone, so reordering those fields
// without these lists would recolour the skins with no compile error.
const SkinDefinition kSkins[] = {
    {"US_Landscape_Blue",
     true,
     "255, 128, 0",
     {{24, 48, 104},
      {10, 20, 50},
      {240, 244, 252},
      {204, 214, 236},
      {168, 186, 222},
      {136, 156, 200},
      {16, 32, 80},
      {16, 24, 56},
      {32, 88, 200},
      {168, 64, 24},
      {72, 128, 232},
      {40, 88, 184},
      {255, 255, 255}}},
    {"US_Portrait_Graphite",
     false,
     "0, 200, 255",
     {{38, 38, 42},
      {8, 8, 10},
      {92, 92, 100},
      {66, 66, 72},
      {60, 60, 66},
      {44, 44, 50},
      {16, 16, 18},
      {236, 236, 236},
      {140, 196, 255},
      {255, 184, 112},
      {220, 132, 40},
      {176, 96, 24},
      {255, 255, 255}}},
};

// Binary mode keeps the CR LF pairs as given on platforms whose text mode would expand the LF
// again. The folder must exist already, since opening a stream does not create it; a failed open
// gives false.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Stops at the first error and returns its text, leaving the files written so far in place.
std::string WriteSkin(const SkinDefinition& skin, const std::filesystem::path& output,
                      skingen::TextPainter& text) {
    const std::filesystem::path folder = output / skin.name;
    // This also creates the output folder itself, so it must come before the .plinth file is
    // written there. Folders that exist already are no error.
    std::filesystem::create_directories(folder);
    const tarnskin::Layout layout = tarnskin::MakeLayout(skin.landscape);
    // One value a line: the landscape flag, five base names without suffix or extension, then the
    // marker colour. The portrait skin's file starts with 0 and ends with 0, 200, 255.
    const std::string plinth = std::string(skin.landscape ? "1" : "0") +
                               "\r\nkeys\r\nwords\r\nnormal\r\npress\r\nthumb\r\n" + skin.markerColour +
                               "\r\n";
    if (!WriteText(output / (std::string(skin.name) + ".plinth"), plinth)) {
        return "cannot write the skin set";
    }
    // Both sizes come from the one layout, so the key map and pictures of a pass must be given the
    // same scale to agree.
    for (int scale = 1; scale <= 2; ++scale) {
        const std::string suffix = scale == 2 ? "_VGA" : "";
        if (!WriteText(folder / ("keys" + suffix + ".map"), tarnskin::KeyMapText(layout, scale))) {
            return "cannot write the key map";
        }
        for (bool pressed : {false, true}) {
            skingen::Canvas canvas(0, 0, {});
            std::string error = tarnskin::PaintKeyboard(layout, skin.palette, scale, pressed, text, canvas);
            if (!error.empty()) {
                return error;
            }
            // Painting is upright but the key map is already in the stored frame, so a landscape
            // picture must be turned before it is saved, or the keys would not lie where the map
            // says. The thumb picture is not turned.
            if (skin.landscape) {
                canvas = tarnskin::TurnedQuarter(canvas);
            }
            error = skingen::WritePng(canvas,
                                      (folder / ((pressed ? "press" : "normal") + suffix + ".png")).string());
            if (!error.empty()) {
                return error;
            }
        }
        std::string error = skingen::WritePng(tarnskin::PaintThumb(skin.palette, scale),
                                              (folder / ("thumb" + suffix + ".png")).string());
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

} // namespace

// Returns 2 for wrong arguments, 1 when the font or a skin fails, and 0 once all skins are
// written.
int main(int argc, char** argv) {
    std::filesystem::path output;
    std::filesystem::path fontFolder = "/usr/share/fonts/truetype/dejavu";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--font-folder" && i + 1 < argc) {
            fontFolder = argv[++i];
        } else if (output.empty()) {
            output = argument;
        } else {
            // A second plain argument clears the folder so that the check below prints the usage
            // text, as with "out extra".
            output.clear();
            break;
        }
    }
    if (output.empty()) {
        std::cerr << "usage: quillet-tarnskin OUTPUT-FOLDER [--font-folder FOLDER]\n";
        return 2;
    }
    // The font is loaded once, before anything is written, and the one painter then serves all
    // skins and both scales.
    skingen::TextPainter text;
    if (std::string error = text.LoadFont((fontFolder / "DejaVuSansCondensed-Bold.ttf").string());
        !error.empty()) {
        std::cerr << "quillet-tarnskin: " << error << "\n";
        return 1;
    }
    for (const SkinDefinition& skin : kSkins) {
        if (std::string error = WriteSkin(skin, output, text); !error.empty()) {
            std::cerr << "quillet-tarnskin: " << skin.name << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
