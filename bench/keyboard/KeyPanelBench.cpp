// Drawing a 64-key panel: a full paint through the off-screen bitmap, and
// the redraw of one key when it is pressed and released, at both scales.
#include "TestSkin.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "quillet/host/ModuleState.h"
#include "quillet/keyboard/KeyPanel.h"
#include "skin/ModuleValues.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quillet;

constexpr int32_t kKeys = 64;

// Five rows of a 240 x 80 panel, as wide as the alphabet's: 13, 13, 13, 13
// and 12 keys, with every fourth key carrying a glyph and the rest labels.
struct Layout {
    std::array<KeyRecord, kKeys> keys;
    std::array<std::u16string, kKeys> texts;

    // Each edge is multiplied by the scale, so the keys keep their proportions. Columns are 18
    // wide and rows 16 high: at scale 1 the last column ends at 12 * 18 + 18 = 234, inside the 240
    // of the panel, and the fifth row ends at exactly 80.
    explicit Layout(int32_t scale) {
        for (int32_t i = 0; i < kKeys; ++i) {
            const int32_t row = i / 13;
            const int32_t column = i % 13;
            keys[i] = {column * 18 * scale,
                       row * 16 * scale,
                       (column * 18 + 18) * scale,
                       (row * 16 + 16) * scale,
                       i % 2,
                       0};
            // Only multiples of four reach i % 6, so the glyph numbers run 0, 4, 2 and repeat,
            // below the strip's six pictures.
            keys[i].glyph = i % 4 == 0 ? GlyphRef{0, static_cast<uint8_t>(i % 6)} : GlyphRef{kLabelGlyph, 0};
            texts[i] = std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
            // The pointer from c_str() holds only while texts[i] stays unchanged and in place, so
            // the text is set first and not touched again.
            keys[i].label = texts[i].c_str();
        }
    }
};

class PanelFixture {
  public:
    PanelFixture(const PanelFixture&) = delete;
    PanelFixture& operator=(const PanelFixture&) = delete;
    explicit PanelFixture(int32_t scale)
        : device_(scale == 2 ? platform::DeviceConfig{480, 640, 192, {}} : platform::DeviceConfig{}),
          layout_(scale) {
        // The device is current before the module state, the skin files and the panel are set up
        // on it.
        device_.MakeCurrent();
        // Module state outlives a fixture, so it is cleared before the folder, screen and skin
        // name are set, and again in the destructor; one scale's run leaves nothing to the next.
        ResetModuleState();
        SetInstallFolder(u"\\Q");
        skin::Module().SetScreen(device_.config().screenHeight, device_.config().dpi);
        ModulePreferences().SkinName = u"bench";
        testing::WriteSkin(
            device_, "Q", "bench",
            {{"Face", "face.png", 1,
              testing::MakeFace(19, 17, platform::Rgb(60, 60, 200), platform::Rgb(200, 60, 60), 0)},
             {"Func", "func.png", 1,
              testing::MakeFace(19, 17, platform::Rgb(60, 200, 60), platform::Rgb(20, 90, 20), 0)},
             {"Strip", "strip.png", 6, testing::MakeStrip(6, 12, 12)}},
            {{"KB_Text_color", platform::Rgb(255, 255, 255)}});
        const std::u16string suffix = scale == 2 ? u"_VGA.PNG" : u".png";
        panel_.SetBackground(platform::Rgb(10, 20, 30));
        panel_.SetKeyTable(layout_.keys);
        panel_.AddStrip(u"\\Q\\SIP\\Skins\\strip" + suffix, 6);
        panel_.AddFace(u"\\Q\\SIP\\Skins\\face" + suffix);
        panel_.AddFace(u"\\Q\\SIP\\Skins\\func" + suffix);
        panel_.SetLabelFont(u"Tahoma", 13 * scale);
        panel_.Create(u"", platform::style::Popup | platform::style::Visible, {0, 0, 240 * scale, 80 * scale},
                      platform::kNoWindow, 0);
        // Work queued by creating the window is done here, outside the timed loops.
        device_.loop().RunUntilIdle();
    }
    ~PanelFixture() {
        // The window goes while the device still exists. The members then end in reverse order:
        // panel, layout, device.
        panel_.Destroy();
        ResetModuleState();
    }

    KeyPanel& panel() { return panel_; }

  private:
    platform::Device device_;
    Layout layout_;
    KeyPanel panel_;
};

void FullPaint(benchmark::State& state) {
    const auto scale = static_cast<int32_t>(state.range(0));
    PanelFixture fixture(scale);
    platform::Bitmap target(240 * scale, 80 * scale);
    platform::DrawingContext context(target);
    for (auto _ : state) {
        // Each pass draws over the same bitmap, so allocating it is not measured.
        fixture.panel().DrawPanel(context);
        benchmark::DoNotOptimize(target.Data());
    }
}
BENCHMARK(FullPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void PressRedraw(benchmark::State& state) {
    const auto scale = static_cast<int32_t>(state.range(0));
    PanelFixture fixture(scale);
    // A label key in the middle of the panel, pressed and released.
    const int32_t key = 30;
    // Key 30 is in row 2, column 4: at scale 1 its rectangle is 72, 32 to 90, 48, and its label is
    // "e".
    for (auto _ : state) {
        fixture.panel().RedrawKey(key, true);
        fixture.panel().RedrawKey(key, false);
    }
    // A pass holds two redraws, so the item rate counts single redraws while the reported time
    // covers the pair.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(PressRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
