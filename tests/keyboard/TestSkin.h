// Test helper: small skins written into a device at test time. Pictures are
// made from plain colours so that a test can tell from a pixel which part
// of which picture was drawn there.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Device.h"
#include "platform/PngWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillet::testing {

// A key face: two halves `halfWidth` wide side by side, `height` high; each
// half has a one-pixel frame of `border` around its fill.
inline platform::Bitmap MakeFace(int32_t halfWidth, int32_t height, platform::Color normal,
                                 platform::Color pressed, platform::Color border) {
    platform::Bitmap face(2 * halfWidth, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < 2 * halfWidth; ++x) {
            const int32_t column = x % halfWidth;
            const bool edge = column == 0 || column == halfWidth - 1 || y == 0 || y == height - 1;
            face.SetPixel(x, y, edge ? border : (x < halfWidth ? normal : pressed));
        }
    }
    return face;
}

// The colour of column x of a picture whose columns tell themselves apart.
constexpr platform::Color ColumnColor(int32_t x) {
    return platform::Rgb(static_cast<uint8_t>(x), 100, 50);
}

inline platform::Bitmap MakeColumns(int32_t width, int32_t height) {
    platform::Bitmap bitmap(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            bitmap.SetPixel(x, y, ColumnColor(x));
        }
    }
    return bitmap;
}

// A strip of `frames` frames; every column has its own colour and the top
// left pixel of every frame is magenta.
inline platform::Bitmap MakeStrip(int32_t frames, int32_t frameWidth, int32_t height) {
    platform::Bitmap strip = MakeColumns(frames * frameWidth, height);
    for (int32_t f = 0; f < frames; ++f) {
        strip.SetPixel(f * frameWidth, 0, platform::kMagenta);
    }
    return strip;
}

struct SkinPicture {
    std::string element;
    std::string fileName;
    int32_t frames = 1;
    platform::Bitmap bitmap;
};

struct SkinColour {
    std::string element;
    platform::Color color = 0;
};

// Writes <root>/<installFolder>/SIP/Skins/<name>.sip and its pictures, each
// also as its "_VGA" variant at twice the size.
inline void WriteSkin(const platform::Device& device, const std::string& installFolder,
                      const std::string& name, const std::vector<SkinPicture>& pictures,
                      const std::vector<SkinColour>& colours) {
    std::filesystem::path folder = device.root() / installFolder / "SIP" / "Skins";
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / (name + ".sip"), std::ios::binary);
    for (const SkinColour& colour : colours) {
        file << '_' << colour.element << '=' << int(platform::RedOf(colour.color)) << ','
             << int(platform::GreenOf(colour.color)) << ',' << int(platform::BlueOf(colour.color)) << '\n';
    }
    for (const SkinPicture& picture : pictures) {
        file << picture.element << ' ' << picture.fileName << ' ' << picture.frames << '\n';
        platform::WritePng(picture.bitmap, folder / picture.fileName);
        const platform::Bitmap& small = picture.bitmap;
        platform::Bitmap large(small.Width() * 2, small.Height() * 2);
        for (int32_t y = 0; y < large.Height(); ++y) {
            for (int32_t x = 0; x < large.Width(); ++x) {
                large.SetPixel(x, y, small.GetPixel(x / 2, y / 2));
            }
        }
        std::string stem = picture.fileName.substr(0, picture.fileName.size() - 4);
        platform::WritePng(large, folder / (stem + "_VGA.PNG"));
    }
}

// The seven pictures and the colours the SIP window's alphabet needs.
inline void WriteAlphabetSkin(const platform::Device& device, const std::string& installFolder,
                              const std::string& name = "blue") {
    std::vector<SkinPicture> pictures = {
        {"SwitchWnd", "switch.png", 4, MakeStrip(4, 16, 16)},
        {"Arrows", "arrows.png", 6, MakeStrip(6, 16, 16)},
        {"CtrlButton", "ctrl.png", 2, MakeStrip(2, 16, 16)},
        {"Btn_Alphabet", "alphabet.png", 1,
         MakeFace(16, 17, platform::Rgb(60, 60, 200), platform::Rgb(200, 60, 60), 0)},
        {"Btn_Func_Alphabet", "func.png", 1,
         MakeFace(16, 17, platform::Rgb(60, 200, 60), platform::Rgb(20, 90, 20), 0)},
        {"Btn_Enter1", "enter1.png", 1,
         MakeFace(16, 17, platform::Rgb(90, 90, 90), platform::Rgb(30, 30, 30), 0)},
        {"Btn_Enter2", "enter2.png", 1,
         MakeFace(16, 17, platform::Rgb(90, 90, 90), platform::Rgb(30, 30, 30), 0)},
    };
    WriteSkin(
        device, installFolder, name, pictures,
        {{"Alphabet_bkgr", platform::Rgb(10, 20, 30)}, {"KB_Text_color", platform::Rgb(255, 255, 255)}});
}

} // namespace quillet::testing
