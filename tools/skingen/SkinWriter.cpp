/*
 * Turns a parsed skin description into files on disk. WriteSkin runs WritePictures once for each
 * scale and then saves the text from SkinFileText, so the skin file is written only after both
 * picture sets have succeeded. Both take their file names from PictureName, which keeps the skin
 * file's references in step with the pictures. The first error ends the work and is returned as
 * text; files written before it stay in the folder.
 */
#include "SkinWriter.h"

#include "FacePainter.h"
#include "PngFile.h"
#include "StripPainter.h"
#include "TextPainter.h"

#include <fstream>

namespace skingen {

std::string SkinFileText(const SkinDescription& skin, const std::string& source) {
    std::string text = "// Skin \"" + skin.name + "\", made by quillet-skingen from " + source + ".\n";
    text += "// Regenerate it instead of editing it.\n";
    for (const NamedColour& colour : skin.colours) {
        text += "_" + colour.name + "=" + std::to_string(colour.colour.red) + "," +
                std::to_string(colour.colour.green) + "," + std::to_string(colour.colour.blue) + "\n";
    }
    // The number that ends a picture line is its frame count: 1 for a face, and 12 for a strip of
    // twelve frames.
    for (const FaceSpec& face : skin.faces) {
        text += face.element + " " + PictureName(skin, face.file, 1) + " 1\n";
    }
    for (const StripSpec& strip : skin.strips) {
        text += strip.element + " " + PictureName(skin, strip.file, 1) + " " +
                std::to_string(strip.frames.size()) + "\n";
    }
    return text;
}

std::string PictureName(const SkinDescription& skin, const std::string& file, int scale) {
    return skin.name + "_" + file + (scale == 2 ? "_VGA.PNG" : ".png");
}

// `factor` decides the pixels and `nameScale` only the name: a factor of 1.5 with name scale 1
// gives larger pictures under the plain .png names.
std::string WritePictures(const SkinDescription& skin, const std::filesystem::path& fontPath, double factor,
                          const std::filesystem::path& outputFolder, int nameScale,
                          PngCompression compression) {
    TextPainter text;
    if (std::string error = text.LoadFont(fontPath.string()); !error.empty()) {
        return error;
    }
    for (const FaceSpec& face : skin.faces) {
        std::string path = (outputFolder / PictureName(skin, face.file, nameScale)).string();
        if (std::string error = WritePng(PaintFace(face, skin, factor), path, compression); !error.empty()) {
            return error;
        }
    }
    for (const StripSpec& strip : skin.strips) {
        std::string error;
        Canvas canvas = PaintStrip(strip, skin, factor, text, error);
        if (!error.empty()) {
            return error;
        }
        if (error = WritePng(canvas, (outputFolder / PictureName(skin, strip.file, nameScale)).string(),
                             compression);
            !error.empty()) {
            return error;
        }
    }
    return {};
}

std::string WriteSkin(const SkinDescription& skin, const std::string& source,
                      const std::filesystem::path& fontPath, const std::filesystem::path& outputFolder) {
    for (int scale : {1, 2}) {
        if (std::string error =
                WritePictures(skin, fontPath, scale, outputFolder, scale, PngCompression::Smallest);
            !error.empty()) {
            return error;
        }
    }
    std::filesystem::path skinFile = outputFolder / (skin.name + ".sip");
    std::ofstream out(skinFile, std::ios::binary | std::ios::trunc);
    out << SkinFileText(skin, source);
    // Closing first flushes the buffered text, so the test below also catches a write that fails
    // only then, as on a full disk. A failed open is caught here too.
    out.close();
    return out ? std::string() : "cannot write " + skinFile.string();
}

} // namespace skingen
