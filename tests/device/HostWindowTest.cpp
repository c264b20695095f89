// The window system-free parts of the windowed handheld: the screen scaled
// into window pixels, the host keys it maps and its double-tap rule.
#include "device/HostInput.h"
#include "device/ScreenScaler.h"

#include <gtest/gtest.h>
#include <vector>

using namespace device;

namespace {

TEST(ScreenScalerTest, EachScreenPixelBecomesASquareInTheVisualsLayout) {
    // Three columns, two rows, every pixel its own colour.
    platform::Bitmap screen(3, 2);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            screen.SetPixel(x, y,
                            platform::Rgb(static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), 30));
        }
    }
    const PixelFormat format(0xFF0000, 0x00FF00, 0x0000FF);
    constexpr int32_t kScale = 3;
    constexpr size_t kSquare = static_cast<size_t>(kScale) * kScale;
    std::vector<uint32_t> out(kSquare * 3 * 2, 0xDEADBEEF);
    const Scaling scaling{kScale, kScale};
    constexpr size_t kStride = size_t{3} * kScale * sizeof(uint32_t);
    ScalePicture(screen, scaling, format, {0, 0, 3 * kScale, 2 * kScale},
                 reinterpret_cast<uint8_t*>(out.data()), kStride);
    for (int32_t y = 0; y < 2 * kScale; ++y) {
        for (int32_t x = 0; x < 3 * kScale; ++x) {
            const uint32_t want = (10U + x / kScale) << 16 | (20U + y / kScale) << 8 | 30U;
            ASSERT_EQ(out[static_cast<size_t>(y * 3 * kScale + x)], want) << "window pixel " << x << "," << y;
        }
    }
    // A band of rows further down starts at its own first row, counted
    // from the top of the screen.
    std::vector<uint32_t> band(kSquare * 3);
    ScalePicture(screen, scaling, format, {0, kScale, 3 * kScale, 2 * kScale},
                 reinterpret_cast<uint8_t*>(band.data()), kStride);
    EXPECT_EQ(band.front(), 10U << 16 | 21U << 8 | 30U);
    EXPECT_EQ(band.back(), 12U << 16 | 21U << 8 | 30U);
}

TEST(ScreenScalerTest, ComponentsGoWhereTheMasksSay) {
    struct Case {
        uint32_t red, green, blue;
        uint8_t r, g, b;
        uint32_t want;
    };
    const Case cases[] = {
        {0xFF0000, 0x00FF00, 0x0000FF, 0x12, 0x34, 0x56, 0x123456},
        {0x0000FF, 0x00FF00, 0xFF0000, 0x12, 0x34, 0x56, 0x563412},    // blue first
        {0x3FF00000, 0x000FFC00, 0x000003FF, 255, 0, 255, 0x3FF003FF}, // ten bits a component
        {0x3FF00000, 0x000FFC00, 0x000003FF, 0, 128, 0, 514U << 10},   // 128 of 255 is 514 of 1023
        {0xF800, 0x07E0, 0x001F, 255, 255, 255, 0xFFFF},               // 5-6-5
    };
    for (const Case& c : cases) {
        const PixelFormat format(c.red, c.green, c.blue);
        EXPECT_EQ(format.Pixel(c.r, c.g, c.b), c.want)
            << std::hex << c.red << " " << c.green << " " << c.blue;
    }
}

TEST(ScreenScalerTest, PixelsAreLaidOutInTheServersBytesAndOrder) {
    // One pixel of red 0x12, green 0x34, blue 0x56, scaled by two across.
    platform::Bitmap screen(1, 1);
    screen.SetPixel(0, 0, platform::Rgb(0x12, 0x34, 0x56));
    using Order = PixelFormat::ByteOrder;
    struct Case {
        PixelFormat format;
        std::vector<uint8_t> want; // one window pixel
    };
    // 5-6-5 of the colour: red 2, green 13, blue 10 -> 0x11AA.
    const Case cases[] = {
        {PixelFormat(0xF800, 0x07E0, 0x001F, 2, Order::LeastSignificantFirst), {0xAA, 0x11}},
        {PixelFormat(0xF800, 0x07E0, 0x001F, 2, Order::MostSignificantFirst), {0x11, 0xAA}},
        {PixelFormat(0xFF0000, 0xFF00, 0xFF, 3, Order::LeastSignificantFirst), {0x56, 0x34, 0x12}},
        {PixelFormat(0xFF0000, 0xFF00, 0xFF, 3, Order::MostSignificantFirst), {0x12, 0x34, 0x56}},
        {PixelFormat(0xFF0000, 0xFF00, 0xFF, 4, Order::LeastSignificantFirst), {0x56, 0x34, 0x12, 0}},
        {PixelFormat(0xFF0000, 0xFF00, 0xFF, 4, Order::MostSignificantFirst), {0, 0x12, 0x34, 0x56}},
    };
    for (const Case& c : cases) {
        const size_t size = c.want.size();
        // Two pixels of the row and a guard byte that must stay.
        std::vector<uint8_t> out(2 * size + 1, 0xEE);
        ScalePicture(screen, {2, 1}, c.format, {0, 0, 2, 1}, out.data(), out.size());
        std::vector<uint8_t> twice = c.want;
        twice.insert(twice.end(), c.want.begin(), c.want.end());
        twice.push_back(0xEE);
        EXPECT_EQ(out, twice) << size << " bytes, order " << static_cast<int>(c.format.Order());
    }
}

TEST(ScreenScalerTest, AnyFactorShowsEachWindowPixelsOwnScreenPixel) {
    // Four columns at 2.5 window pixels each: window x shows screen x / 2.5.
    platform::Bitmap screen(4, 1);
    for (int32_t x = 0; x < 4; ++x) {
        screen.SetPixel(x, 0, platform::Rgb(static_cast<uint8_t>(x), 0, 0));
    }
    const PixelFormat format(0xFF, 0, 0, 4);
    std::vector<uint32_t> out(10);
    ScalePicture(screen, {2.5, 1}, format, {0, 0, 10, 1}, reinterpret_cast<uint8_t*>(out.data()), 40);
    EXPECT_EQ(out, (std::vector<uint32_t>{0, 0, 0, 1, 1, 2, 2, 2, 3, 3}));
    // Part of the window only, from window column 4 on.
    std::vector<uint32_t> part(3);
    ScalePicture(screen, {2.5, 1}, format, {4, 0, 7, 1}, reinterpret_cast<uint8_t*>(part.data()), 12);
    EXPECT_EQ(part, (std::vector<uint32_t>{1, 2, 2}));
    // The window pixels that show screen columns 1 and 2.
    const platform::Rect shown = WindowPixelsOf({2.5, 1}, {1, 0, 3, 1}, {0, 0, 10, 1});
    EXPECT_EQ(shown.left, 2);
    EXPECT_EQ(shown.right, 8);
}

TEST(ScreenScalerTest, TheWindowFitsTheMonitor) {
    struct Case {
        int width, height, wanted, monitorWidth, monitorHeight, want;
    };
    const Case cases[] = {
        {240, 320, 2, 1024, 768, 2},  // 640 tall fits
        {480, 640, 2, 1280, 800, 1},  // 1280 tall does not: the VGA screen at its own size
        {480, 640, 2, 2560, 1600, 2}, // a large monitor keeps twice
        {240, 320, 4, 1920, 1080, 3}, // 1280 is too tall, 960 fits
        {640, 480, 2, 1024, 768, 1},  // turned: too wide at twice
        {480, 640, 2, 320, 240, 1},   // never below one
        {240, 320, 0, 1024, 768, 1},  // a factor below one is one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FittingScale(c.width, c.height, c.wanted, c.monitorWidth, c.monitorHeight), c.want)
            << c.width << "x" << c.height << " x" << c.wanted << " on " << c.monitorWidth << "x"
            << c.monitorHeight;
    }
}

TEST(HostInputTest, KeysWithAVirtualKeyAndTheCharactersTheyType) {
    struct Case {
        uint32_t keySymbol;
        uint32_t virtualKey;
        char16_t character;
    };
    const Case cases[] = {
        // BackSpace, Tab, Return and Escape type their control codes too.
        {0xFF08, 0x08, 0x08},
        {0xFF09, 0x09, 0x09},
        {0xFF0D, 0x0D, 0x0D},
        {0xFF1B, 0x1B, 0x1B},
        // Left, Up, Right, Down, Home, End, Delete.
        {0xFF51, 0x25, 0},
        {0xFF52, 0x26, 0},
        {0xFF53, 0x27, 0},
        {0xFF54, 0x28, 0},
        {0xFF50, 0x24, 0},
        {0xFF57, 0x23, 0},
        {0xFFFF, 0x2E, 0},
        // Either Shift, either Control.
        {0xFFE1, 0x10, 0},
        {0xFFE2, 0x10, 0},
        {0xFFE3, 0x11, 0},
        {0xFFE4, 0x11, 0},
        // Printable keys, the keypad's Enter, Alt and a dead key type text
        // or nothing.
        {'a', 0, 0},
        {' ', 0, 0},
        {0xFF8D, 0, 0},
        {0xFFE9, 0, 0},
        {0xFE51, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOfKeySymbol(c.keySymbol), c.virtualKey) << std::hex << c.keySymbol;
        EXPECT_EQ(CharacterOfVirtualKey(c.virtualKey), c.character) << std::hex << c.keySymbol;
    }
}

TEST(HostInputTest, ControlCodesAreNotTypedText) {
    EXPECT_TRUE(IsTypedText("a"));
    EXPECT_TRUE(IsTypedText(" "));
    EXPECT_TRUE(IsTypedText("\xC3\xA9")); // é
    EXPECT_FALSE(IsTypedText(""));
    EXPECT_FALSE(IsTypedText("\x01")); // Ctrl+A
    EXPECT_FALSE(IsTypedText("\r"));
    EXPECT_FALSE(IsTypedText("\x7F")); // Delete
}

TEST(HostInputTest, TheSecondPressInTimeAndPlaceIsTheDoubleTap) {
    ClickCounter clicks;
    EXPECT_EQ(clicks.Press(1000, 100, 100), 1);
    EXPECT_EQ(clicks.Press(1499, 132, 68), 2);  // within 500 ms and 32 pixels each way
    EXPECT_EQ(clicks.Press(1600, 132, 68), 3);  // a third counts on, and is no double tap
    EXPECT_EQ(clicks.Press(2100, 132, 68), 1);  // 500 ms later: anew
    EXPECT_EQ(clicks.Press(2200, 165, 68), 1);  // 33 pixels away: anew
    EXPECT_EQ(clicks.Press(2300, 165, 101), 1); // 33 pixels down
    // The server's clock wraps around.
    ClickCounter wrapping;
    EXPECT_EQ(wrapping.Press(0xFFFFFF00U, 5, 5), 1);
    EXPECT_EQ(wrapping.Press(0x00000010U, 5, 5), 2);
}

} // namespace
