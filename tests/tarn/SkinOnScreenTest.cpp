// The shipped skins on every screen the handheld offers, put together from
// the parts the program uses: the skin set, the key map and both pictures
// turned as the program turns them, and the line editor in the map's editor
// rectangle. Writes one PNG per screen into the build folder.
#include "TarnTestDevice.h"
#include "platform/DrawingContext.h"
#include "platform/EventLoop.h"
#include "platform/PngWriter.h"
#include "platform/Screen.h"
#include "skin/SkinImage.h"
#include "tarn/KeyMap.h"
#include "tarn/LineEditor.h"
#include "tarn/PictureTurn.h"
#include "tarn/SkinSet.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

void InstallSkins(testing::TarnDevice& device) {
    const std::string data = QUILLET_DATA_DIR "/tarn/";
    platform::FileSystem& files = device.device().files();
    const platform::Text skins = u"\\Norvane Keyboard\\Plinth\\Skins\\";
    for (const char* name : {"US_Landscape_Blue", "US_Portrait_Graphite"}) {
        const platform::Text skin = platform::FromUtf8(name);
        ASSERT_TRUE(files.ImportHostFile(data + "Skins/" + name + ".plinth", skins + skin + u".plinth"));
        for (const char* file : {"keys.map", "keys_VGA.map", "normal.png", "normal_VGA.png", "press.png",
                                 "press_VGA.png", "thumb.png", "thumb_VGA.png"}) {
            ASSERT_TRUE(files.ImportHostFile(data + "Skins/" + name + "/" + file,
                                             skins + skin + u"\\" + platform::FromUtf8(file)));
        }
        ASSERT_TRUE(files.ImportHostFile(data + "english.dic", skins + skin + u"\\words.dic"));
    }
}

TEST(SkinOnScreenTest, EverySkinWorksOnEveryScreen) {
    struct Screen {
        int32_t width;
        int32_t height;
    };
    for (const char16_t* skinName : {u"US_Landscape_Blue", u"US_Portrait_Graphite"}) {
        for (const Screen& screen : {Screen{240, 320}, Screen{320, 240}, Screen{240, 240}, Screen{480, 640},
                                     Screen{640, 480}, Screen{480, 480}}) {
            const std::string shot = platform::ToUtf8(skinName) + "_" + std::to_string(screen.width) + "x" +
                                     std::to_string(screen.height);
            SCOPED_TRACE(shot);
            testing::TarnDevice device(screen.width, screen.height);
            InstallSkins(device);
            SkinSet set;
            ASSERT_TRUE(set.Load(skinName));
            KeyMap map;
            ASSERT_TRUE(map.Load(set.KeyMapPath));
            skin::SkinImage normal;
            skin::SkinImage pressed;
            ASSERT_TRUE(normal.LoadPng(set.NormalPicturePath));
            ASSERT_TRUE(pressed.LoadPng(set.PressedPicturePath));
            const bool landscape = screen.width > screen.height;
            const int32_t rotation = landscape ? 3 : 0;
            if (rotation != 0) {
                TurnPicture(normal, rotation);
                TurnPicture(pressed, rotation);
                map.Turn(rotation, screen.width, screen.height);
            }
            // Upright on a landscape screen, and as wide as the screen.
            EXPECT_EQ(normal.width(), std::max(screen.width, 240 * (screen.height >= 480 ? 2 : 1)));
            platform::DrawingContext context(device.device().screen().bitmap());
            context.BitBlt(0, 0, screen.width, screen.height, *normal.bitmap(), 0, 0,
                           platform::raster_op::SrcCopy);
            // The Send key shows pressed.
            const KeyRect send = map.keys()[0].rects[0];
            context.BitBlt(send.left, send.top, send.right - send.left + 1, send.bottom - send.top + 1,
                           *pressed.bitmap(), send.left, send.top, platform::raster_op::SrcCopy);

            // Every key but the digit strip is on the screen.
            int32_t onScreen = 0;
            for (const MapKey& key : map.keys()) {
                const KeyRect& rect = key.rects[0];
                onScreen += rect.right < screen.width && rect.bottom < screen.height ? 1 : 0;
            }
            EXPECT_GE(onScreen, map.KeyCount() - 12);
            EXPECT_EQ(map.KeyAtPoint({(send.left + send.right) / 2, (send.top + send.bottom) / 2}), 0);
            const KeyRect editorRect = map.EditorRect();
            EXPECT_LT(editorRect.right, screen.width);
            EXPECT_LT(editorRect.bottom, screen.height);

            LineEditor editor;
            editor.SetOptions({1, 2, 1, 0});
            editor.SetFont(u"DejaVu Sans", screen.height >= 480 ? 26 : 20);
            ASSERT_TRUE(editor.Create(editorRect, platform::kNoWindow,
                                      set.Sideways != 0 ? (rotation + 1) % 4 : rotation, set.WordListPath));
            for (char16_t c : std::u16string_view(u"hello from tarn. it")) {
                editor.Type(c);
            }
            // The sentence start is a capital, and the list offers the rest of
            // a word after it.
            EXPECT_EQ(editor.text().substr(0, 19), u"hello from tarn. It");
            EXPECT_EQ(editor.SelectionStart(), 19);
            EXPECT_GT(editor.SelectionEnd(), 19);
            device.device().loop().RunUntilIdle();
            ASSERT_TRUE(platform::WritePng(device.device().screen().bitmap(),
                                           std::string(QUILLET_SHOT_DIR) + "/tarn_skin_" + shot + ".png"));
        }
    }
}

} // namespace
} // namespace tarn
