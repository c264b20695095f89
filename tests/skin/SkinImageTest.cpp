/*
 * Checks that PNG data becomes a bottom-up bitmap with three bytes a pixel, and that bad data is
 * refused without harm to the picture already held. LoadPngBytes decodes a string directly;
 * LoadPng starts from a device path and shares decoded bitmaps through LoadedSkins. The pictures
 * are encoded on the spot, taken from the PngSuite folder, or written to the test device as files.
 * Pixels are mostly read through PixelAt, which hides the row order and the byte order from the
 * tests.
 */
#include "skin/SkinImage.h"

#include "PngWriter.h"
#include "SkinTestDevice.h"
#include "skin/LoadedSkins.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>

namespace skin {
namespace {

using testing::EncodePng;
using testing::PngPicture;
using testing::RgbPicture;

// Binary mode keeps the bytes from being translated. A file that cannot be opened gives an empty
// string, which LoadPngBytes then refuses.
std::string ReadSuiteFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A big-endian number of the file's header chunk.
int32_t HeaderNumber(const std::string& png, size_t offset) {
    int32_t value = 0;
    for (size_t i = offset; i < offset + 4; ++i) {
        // The cast is needed because char may be signed: a byte of 0x80 or more would otherwise be
        // subtracted. The bytes 0, 0, 1, 4 give 260. Reading past the end throws, through at().
        value = value * 256 + static_cast<uint8_t>(png.at(i));
    }
    return value;
}

// The bitmap pixel (x, y) from the top as 0xRRGGBB.
uint32_t PixelAt(const SkinImage& image, int32_t x, int32_t y) {
    // Each pixel is stored as blue, green, red, so the bytes 03 00 10 are returned as 0x100003.
    // The image must hold a bitmap and x must lie within its row, as neither is checked here.
    const uint8_t* p = image.bitmap()->RowFromTop(y) + 3 * static_cast<ptrdiff_t>(x);
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Several tests widen the picture afterwards by setting width. The row passed in must then already
// hold the bytes for all of its pixels.
PngPicture OnePixel(int colorType, int bitDepth, std::vector<uint8_t> row) {
    PngPicture picture;
    picture.width = 1;
    picture.height = 1;
    picture.colorType = colorType;
    picture.bitDepth = bitDepth;
    picture.rows = {std::move(row)};
    return picture;
}

TEST(SkinImage, FiveByTwoRgbIsStoredBottomUpInBlueGreenRed) {
    // The row number goes into red, 0x10 for the top row and 0x20 for the second, and the column
    // goes into blue, so a mix-up of rows or colours shows at once.
    std::string png =
        EncodePng(RgbPicture(5, 2, [](uint32_t x, uint32_t y) { return (y + 1) * 0x100000 + x; }));
    SkinImage image;
    ASSERT_TRUE(image.LoadPngBytes(png));
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.height(), 2);
    // The width of 5 is rounded up to the next multiple of four. Eight pixels of three bytes give
    // the stride of 24.
    EXPECT_EQ(image.rowWidth(), 8);
    const platform::Bitmap& bitmap = *image.bitmap();
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Stride(), 24);
    // The first stored row is the picture's second row: red 0x20, blue x.
    const uint8_t* first = bitmap.Data();
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(first[3 * x + 0], x);
        EXPECT_EQ(first[3 * x + 1], 0);
        EXPECT_EQ(first[3 * x + 2], 0x20);
    }
    EXPECT_EQ(PixelAt(image, 3, 0), 0x100003u);
    // The padding columns are black.
    for (int x = 5; x < 8; ++x) {
        EXPECT_EQ(PixelAt(image, x, 0), 0u);
        EXPECT_EQ(PixelAt(image, x, 1), 0u);
    }
}

TEST(SkinImage, RefusesWhatIsNotAWholePng) {
    std::string png = EncodePng(RgbPicture(3, 3, [](uint32_t, uint32_t) { return 0x123456; }));
    std::string wrongSignature = png;
    wrongSignature[1] = 'X';
    std::string badData = png;
    badData[png.size() / 2] ^= 0x55;
    // A PNG starts with an eight-byte signature and closes with a twelve-byte end chunk. Seven
    // bytes are thus less than a signature, eight are a signature with nothing behind it, and
    // cutting 13 removes the end chunk and one byte more. The last two cases keep the full length
    // but change one byte.
    const std::string cases[] = {
        "",
        png.substr(0, 7),
        png.substr(0, 8),
        png.substr(0, 40),
        png.substr(0, png.size() - 13), // no end chunk: "Read Error"
        wrongSignature,
        badData,
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        SkinImage image;
        EXPECT_FALSE(image.LoadPngBytes(bytes));
        EXPECT_EQ(image.bitmap(), nullptr);
    }
}

// A load either succeeds as a whole or leaves the size and pixels untouched, so a caller can go on
// using the old picture after a failure.
TEST(SkinImage, AFailedLoadKeepsThePreviousPicture) {
    SkinImage image;
    ASSERT_TRUE(image.LoadPngBytes(EncodePng(RgbPicture(2, 3, [](uint32_t, uint32_t) { return 0xABCDEF; }))));
    std::string other = EncodePng(RgbPicture(9, 9, [](uint32_t, uint32_t) { return 0; }));
    // Only the tail is missing, so the header with its 9 by 9 size is still there to be read. The
    // size must not reach the image before the rest has decoded.
    EXPECT_FALSE(image.LoadPngBytes(other.substr(0, other.size() - 20)));
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 3);
    ASSERT_NE(image.bitmap(), nullptr);
    EXPECT_EQ(PixelAt(image, 1, 2), 0xABCDEFu);

    // Releasing leaves the object usable: the next load fills it again.
    image.ReleaseBitmap();
    EXPECT_EQ(image.bitmap(), nullptr);
    ASSERT_TRUE(image.LoadPngBytes(other));
    EXPECT_EQ(image.width(), 9);
}

TEST(SkinImage, ConvertsEveryKindToEightBitRgb) {
    // Two bits make one pixel, from the top of the byte down: 00 picks entry 0 and 01 picks entry
    // 1, whose 200, 100, 50 is 0xC86432.
    PngPicture palette = OnePixel(PNG_COLOR_TYPE_PALETTE, 2, {0b00010000});
    palette.width = 2;
    palette.palette = {1, 2, 3, 200, 100, 50, 9, 9, 9};
    // One bit a pixel: the leading 1 becomes white and the 0 after it black.
    PngPicture grey1 = OnePixel(PNG_COLOR_TYPE_GRAY, 1, {0b10000000});
    grey1.width = 2;
    // The column is in red and the row in blue, so pixels left in the wrong place by the
    // interlacing passes would show as wrong colours.
    PngPicture interlaced = RgbPicture(9, 9, [](uint32_t x, uint32_t y) { return x * 0x10000 + y; });
    interlaced.interlaced = true;

    // Only the listed pixels at the start of the top row are compared. In the 16-bit cases the
    // high byte is what remains: 0xABCD becomes 0xAB, and 0x8001 becomes 0x80.
    struct Case {
        const char* name;
        PngPicture picture;
        std::vector<uint32_t> firstRow;
    } cases[] = {
        {"rgb16", OnePixel(PNG_COLOR_TYPE_RGB, 16, {0xAB, 0xCD, 0x12, 0x34, 0xFF, 0x00}), {0xAB12FF}},
        {"grey8", OnePixel(PNG_COLOR_TYPE_GRAY, 8, {0x7F}), {0x7F7F7F}},
        {"grey16", OnePixel(PNG_COLOR_TYPE_GRAY, 16, {0x80, 0x01}), {0x808080}},
        {"grey1", grey1, {0xFFFFFF, 0}},
        {"palette2", palette, {0x010203, 0xC86432}},
        // Without a background colour the alpha goes and the colour stays.
        {"rgba", OnePixel(PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 0}), {0x0A141E}},
        {"greyalpha", OnePixel(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x00}), {0x404040}},
        {"interlaced", interlaced, {0x000000, 0x010000, 0x020000, 0x030000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinImage image;
        ASSERT_TRUE(image.LoadPngBytes(EncodePng(c.picture)));
        for (size_t x = 0; x < c.firstRow.size(); ++x) {
            EXPECT_EQ(PixelAt(image, static_cast<int32_t>(x), 0), c.firstRow[x]) << x;
        }
    }
}

TEST(SkinImage, CompositesOntoTheFilesBackgroundColour) {
    PngPicture rgba = OnePixel(PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 128});
    // Three red pixels: opaque, fully transparent and about half covered. Over the blue background
    // they must come out red, blue and a mixture.
    rgba.width = 3;
    rgba.background = std::vector<uint16_t>{0, 0, 255};
    SkinImage image;
    ASSERT_TRUE(image.LoadPngBytes(EncodePng(rgba)));
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x0000FFu);
    uint32_t half = PixelAt(image, 2, 0);
    // The share of red is 255 * 128 / 255 = 128, and blue gets the remaining 127. The margin of 2
    // leaves room for rounding.
    EXPECT_NEAR(static_cast<int>(half >> 16), 128, 2);
    EXPECT_EQ((half >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 2);

    // A transparent palette entry takes the background too.
    PngPicture palette = OnePixel(PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    palette.width = 2;
    palette.palette = {10, 20, 30, 40, 50, 60};
    // One alpha value for each palette entry: the first is opaque, the second fully transparent.
    palette.transparency = {255, 0};
    // For a palette picture the background is the number of an entry and not a colour. Entry 0 is
    // 10, 20, 30, so the transparent pixel takes on 0x0A141E, the same as its neighbour.
    palette.background = std::vector<uint16_t>{0};
    ASSERT_TRUE(image.LoadPngBytes(EncodePng(palette)));
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0A141Eu);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x0A141Eu);

    // Without a background the transparent entry keeps its colour.
    palette.background.reset();
    ASSERT_TRUE(image.LoadPngBytes(EncodePng(palette)));
    // This is the entry's own colour: 40, 50, 60 in hexadecimal.
    EXPECT_EQ(PixelAt(image, 1, 0), 0x28323Cu);
}

TEST(SkinImage, CorrectsTheFilesGammaForTheScreen) {
    PngPicture grey = OnePixel(PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255});
    grey.width = 3;
    SkinImage image;
    // Linear samples (gamma 1.0) brighten: 255 * (128 / 255) ^ (1 / 2.2).
    grey.gamma = 1.0;
    ASSERT_TRUE(image.LoadPngBytes(EncodePng(grey)));
    EXPECT_EQ(PixelAt(image, 0, 0), 0u);
    // 128 / 255 is about 0.502, and raised to 1 / 2.2 it is about 0.731, which gives 186. Black
    // and white do not move, since 0 and 1 stay the same under any such power.
    EXPECT_NEAR(static_cast<int>(PixelAt(image, 1, 0) & 0xFF), 186, 1);
    EXPECT_EQ(PixelAt(image, 2, 0), 0xFFFFFFu);
    // Samples already for a 2.2 screen stay.
    grey.gamma = 1 / 2.2;
    ASSERT_TRUE(image.LoadPngBytes(EncodePng(grey)));
    // The file's 1 / 2.2 and the screen's 2.2 cancel out, which leaves an exponent of 1 and the
    // sample at 128.
    EXPECT_NEAR(static_cast<int>(PixelAt(image, 1, 0) & 0xFF), 128, 1);
}

TEST(SkinImage, RefusesPicturesBeyondTheSizeLimits) {
    // At one bit a pixel, 1025 bytes hold 8200 pixels. The row must grow with kMaxSide if that
    // ever goes beyond 8199.
    PngPicture wide = OnePixel(PNG_COLOR_TYPE_GRAY, 1, std::vector<uint8_t>(1025, 0));
    wide.width = SkinImage::kMaxSide + 1;
    SkinImage image;
    EXPECT_FALSE(image.LoadPngBytes(EncodePng(wide)));

    // Neither side is over kMaxSide here, so the refusal must come from the two together: a
    // picture can be too large as a whole. One bit a pixel keeps the test's own data small.
    PngPicture large;
    large.colorType = PNG_COLOR_TYPE_GRAY;
    large.bitDepth = 1;
    large.width = SkinImage::kMaxSide;
    large.height = SkinImage::kMaxSide;
    large.rows.assign(large.height, std::vector<uint8_t>(large.width / 8, 0));
    EXPECT_FALSE(image.LoadPngBytes(EncodePng(large)));
}

TEST(SkinImage, PngSuiteDecodesOrIsRefused) {
    size_t decoded = 0;
    // The folder must exist, since the iterator throws when it cannot open it.
    for (const auto& entry : std::filesystem::directory_iterator(QUILLET_PNGSUITE_DIR)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") {
            continue;
        }
        SCOPED_TRACE(name);
        SkinImage image;
        std::string bytes = ReadSuiteFile(entry.path());
        bool loaded = image.LoadPngBytes(bytes);
        // In this suite a file name starting with x marks a picture that is broken on purpose; all
        // the others have to load.
        EXPECT_EQ(loaded, name[0] != 'x');
        if (!loaded) {
            continue;
        }
        ++decoded;
        // Together these three checks say that rowWidth is the smallest multiple of four not below
        // the width: 32 stays 32, and 5 would become 8.
        EXPECT_EQ(image.rowWidth() % 4, 0);
        EXPECT_GE(image.rowWidth(), image.width());
        EXPECT_LT(image.rowWidth(), image.width() + 4);
        EXPECT_EQ(image.bitmap()->Width(), image.rowWidth());
        EXPECT_EQ(image.bitmap()->Height(), image.height());
        // The width lies at byte 16, after the eight-byte signature and the length and type of the
        // first chunk, four bytes each. The height follows at 20.
        EXPECT_EQ(image.width(), HeaderNumber(bytes, 16));
        EXPECT_EQ(image.height(), HeaderNumber(bytes, 20));
    }
    // Without this the test would pass on an empty folder, having decoded nothing.
    EXPECT_GT(decoded, 100u);
}

// With checksums ignored (as the fuzz target decodes), a picture whose
// chunk checksums are wrong decodes as the sound one does.
TEST(SkinImage, IgnoredChecksumsLetADamagedChecksumThrough) {
    const std::string sound = ReadSuiteFile(std::filesystem::path(QUILLET_PNGSUITE_DIR) / "basn2c08.png");
    SkinImage expected;
    ASSERT_TRUE(expected.LoadPngBytes(sound));
    std::string damaged = sound;
    // The checksum starts at 8 + 4 + 4 + 13 = 29: signature, length, type and the 13 data bytes of
    // the header chunk. Only the checksum is touched, so the picture data is still whole.
    damaged[29] = static_cast<char>(damaged[29] ^ 0x5A); // the header chunk's checksum
    SkinImage image;
    EXPECT_FALSE(image.LoadPngBytes(damaged));
    ASSERT_TRUE(image.LoadPngBytes(damaged, SkinImage::Checksums::Ignored));
    // Equal sizes are required first, so that the loops below stay inside both bitmaps.
    ASSERT_EQ(image.width(), expected.width());
    ASSERT_EQ(image.height(), expected.height());
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.bitmap()->GetPixel(x, y), expected.bitmap()->GetPixel(x, y)) << x << "," << y;
        }
    }
    const std::string suiteDamaged =
        ReadSuiteFile(std::filesystem::path(QUILLET_PNGSUITE_DIR) / "xcsn0g01.png");
    // The same bytes are refused by default and accepted when checksums are ignored, so the
    // checksum is the only obstacle in this file.
    EXPECT_FALSE(image.LoadPngBytes(suiteDamaged));
    EXPECT_TRUE(image.LoadPngBytes(suiteDamaged, SkinImage::Checksums::Ignored));
}

TEST(SkinImage, SuitePixelsMatchAcrossKinds) {
    // The same picture stored plainly and interlaced decodes to the same
    // pixels; grey pictures stay grey.
    auto load = [](const char* name) {
        SkinImage image;
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. A failed load therefore comes back as an image without a bitmap, and the callers
        // check for that before using it.
        EXPECT_TRUE(image.LoadPngBytes(ReadSuiteFile(std::filesystem::path(QUILLET_PNGSUITE_DIR) / name)));
        return image;
    };
    SkinImage plain = load("basn2c08.png");
    SkinImage interlaced = load("basi2c08.png");
    ASSERT_TRUE(plain.bitmap() && interlaced.bitmap());
    // Compares the bitmaps' contents; the two images were decoded separately.
    EXPECT_EQ(*plain.bitmap(), *interlaced.bitmap());
    SkinImage grey = load("basn0g08.png");
    ASSERT_TRUE(grey.bitmap());
    for (int32_t x = 0; x < 32; ++x) {
        uint32_t pixel = PixelAt(grey, x, 5);
        EXPECT_EQ(pixel >> 16, pixel & 0xFF); // grey stays grey
        EXPECT_EQ((pixel >> 8) & 0xFF, pixel & 0xFF);
    }
}

class SkinImageFile : public testing::SkinTestDevice {};

TEST_F(SkinImageFile, LoadsADeviceFile) {
    WriteHostFile("Skins/tip.png", EncodePng(RgbPicture(4, 1, [](uint32_t x, uint32_t) { return x; })));
    SkinImage image;
    // The file was written as tip.png: device paths are matched without regard to case.
    EXPECT_TRUE(image.LoadPng(u"\\Skins\\TIP.PNG"));
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(PixelAt(image, 3, 0), 3u);
    // A missing file and an empty path both fail and, like bad bytes, leave the picture loaded
    // before in place.
    EXPECT_FALSE(image.LoadPng(u"\\Skins\\missing.png"));
    EXPECT_FALSE(image.LoadPng(u""));
    EXPECT_EQ(image.width(), 4);
}

TEST_F(SkinImageFile, ASettledFileIsDecodedOnceUntilItChangesOrIsForgotten) {
    // Writes a one-colour picture and sets its time back an hour, so that it counts as settled and
    // the decoded bitmap may be kept. All versions have the same size in pixels.
    const auto write = [&](uint32_t shade) {
        WriteHostFile("Skins/face.png",
                      EncodePng(RgbPicture(4, 2, [shade](uint32_t, uint32_t) { return shade; })));
        std::filesystem::last_write_time(HostPath("Skins/face.png"),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(1));
    };
    write(5);
    SkinImage first;
    SkinImage second;
    ASSERT_TRUE(first.LoadPng(u"\\Skins\\face.png"));
    ASSERT_TRUE(second.LoadPng(u"\\SKINS\\FACE.PNG"));
    // The same address shows that the second load decoded nothing, although its path is spelled in
    // another case.
    EXPECT_EQ(second.bitmap(), first.bitmap());
    EXPECT_EQ(PixelAt(second, 3, 1), 5u);

    write(9);
    SkinImage changed;
    ASSERT_TRUE(changed.LoadPng(u"\\Skins\\face.png"));
    // The first image still holds its bitmap, so the address cannot have been used again and a
    // different one means a new decoding.
    EXPECT_NE(changed.bitmap(), first.bitmap());
    EXPECT_EQ(PixelAt(changed, 3, 1), 9u);
    EXPECT_EQ(PixelAt(first, 3, 1), 5u) << "an image keeps what it loaded";

    LoadedSkins::Get().Forget();
    SkinImage reloaded;
    ASSERT_TRUE(reloaded.LoadPng(u"\\Skins\\face.png"));
    // The file is unchanged, so Forget alone causes the new decoding: another bitmap with equal
    // contents.
    EXPECT_NE(reloaded.bitmap(), changed.bitmap());
    EXPECT_EQ(*reloaded.bitmap(), *changed.bitmap());
}

// A picture rewritten right after it was read may keep its file times.
TEST_F(SkinImageFile, AFileRewrittenAtOnceIsDecodedAgain) {
    WriteHostFile("Skins/face.png", EncodePng(RgbPicture(4, 2, [](uint32_t, uint32_t) { return 1u; })));
    SkinImage image;
    ASSERT_TRUE(image.LoadPng(u"\\Skins\\face.png"));
    // The time is deliberately not set back here. Both pictures have the same dimensions, so only
    // a second reading can bring out the new colour.
    WriteHostFile("Skins/face.png", EncodePng(RgbPicture(4, 2, [](uint32_t, uint32_t) { return 2u; })));
    ASSERT_TRUE(image.LoadPng(u"\\Skins\\face.png"));
    EXPECT_EQ(PixelAt(image, 0, 0), 2u);
}

TEST(SkinImage, TakesOverATurnedBitmap) {
    SkinImage image;
    platform::Bitmap turned(4, 5);
    turned.SetPixel(0, 0, platform::Rgb(1, 2, 3));
    // The second argument is the visible width, 3, while the bitmap's own width of 4 becomes the
    // row width with its padding column. The height is taken from the bitmap.
    image.SetBitmap(turned, 3);
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.rowWidth(), 4);
    EXPECT_EQ(image.bitmap()->GetPixel(0, 0), platform::Rgb(1, 2, 3));
}

} // namespace
} // namespace skin
