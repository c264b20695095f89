// The calculator as the user meets it, with the shipped skin at both
// scales: a key tap (pen down and up through the event loop) until the
// display is repainted, on a short and on a scrolled long expression; the
// equal key until the answer is shown; and the engine-text rewrite alone.
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/calcpanel/EngineText.h"
#include "quillet/host/FunctionHost.h"
#include "quillet/host/ModuleState.h"
#include "quillet/host/SipWindow.h"
#include "skin/ModuleValues.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <initializer_list>

namespace {

using namespace quillet;
namespace fs = std::filesystem;

// Keys of the calculator layout.
constexpr int32_t kTwo = 16, kPlus = 24, kEqual = 13, kDelete = 30, kSquareRoot = 42, kSix = 10, kClose = 29,
                  kTimes = 11;

// Owns a device, a popup panel and the input window inside it, already switched to the calculator.
// The device is declared before both windows, so it outlives them when the members are destroyed.
class CalculatorFixture {
  public:
    explicit CalculatorFixture(int32_t scale)
        : device_(scale == 2 ? platform::DeviceConfig{480, 640, 192, {}} : platform::DeviceConfig{}) {
        device_.MakeCurrent();
        ResetModuleState();
        // The key table outlives a fixture, so it goes back to the design values here and again in
        // the destructor; nothing one run did to it carries over to a run at the other scale.
        calc_layout::Table() = calc_layout::DesignTable();
        skin::Module().SetScreen(device_.config().screenHeight, device_.config().dpi);
        SetInstallFolder(u"\\Q");
        const fs::path skins = device_.root() / "Q" / "SIP" / "Skins";
        fs::create_directories(skins);
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(QUILLET_DATA_DIR) / "skins")) {
            if (entry.is_regular_file()) {
                fs::copy_file(entry.path(), skins / entry.path().filename());
            }
        }
        // Read back from the display rather than taken from the argument, so it has to follow
        // SetScreen above.
        scale_ = DisplayScale();
        // The panel is a strip 80 units high along the bottom edge: at scale 2 on the 640-pixel
        // screen it starts at 640 - 160 = 480.
        origin_ = {0, device_.config().screenHeight - 80 * scale_};
        panel_.Create(u"SipPanel", platform::style::Popup | platform::style::Visible,
                      {0, origin_.y, 240 * scale_, origin_.y + 80 * scale_}, platform::kNoWindow, 0);
        // A child's rectangle is relative to its parent, so it starts at 0, 0 and not at origin_.
        sip_.Create(u"QuilletWnd", platform::style::Child | platform::style::Visible,
                    {0, 0, 240 * scale_, 80 * scale_}, panel_.Handle(), 0x19840501);
        sip_.SwitchPanel(switch_code::FunctionHost);
        // Finishes the pending creation and paint messages here, so the first tap does not pay for
        // them.
        device_.loop().RunUntilIdle();
    }
    CalculatorFixture(const CalculatorFixture&) = delete;
    CalculatorFixture& operator=(const CalculatorFixture&) = delete;
    ~CalculatorFixture() {
        // The child is destroyed before its parent, while the device is still alive.
        sip_.Destroy();
        panel_.Destroy();
        calc_layout::Table() = calc_layout::DesignTable();
    }

    // Taps the centre of a key. Records are relative to the panel, so origin_ is added to get a
    // screen point: a key spanning 40 to 60 by 20 to 36 with the origin at 0, 480 is hit at 50,
    // 508. The key must be a valid index into the table, as it is not checked.
    void Tap(int32_t key) {
        const KeyRecord& record = calc_layout::Table().keys()[key];
        const platform::Point point{origin_.x + (record.left + record.right) / 2,
                                    origin_.y + (record.top + record.bottom) / 2};
        device_.loop().InjectPenDown(point);
        device_.loop().InjectPenUp(point);
        // Returns only once the queue is empty, which puts the repaint inside the time measured
        // for a tap.
        device_.loop().RunUntilIdle();
    }
    void Taps(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) {
            Tap(key);
        }
    }
    const CalcLine& line() { return sip_.functionHost().calc().display(); }
    bool ok() { return sip_.functionHost().calc().Exists(); }

  private:
    platform::Device device_;
    int32_t scale_ = 1;
    platform::Point origin_;
    platform::Window panel_;
    SipWindow sip_;
};

// A digit typed and deleted again: two taps, each repainting the display.
void TapAndRepaint(benchmark::State& state, int32_t scale, int32_t tokens) {
    CalculatorFixture calculator(scale);
    // Brings the expression to its length before the timed loop begins.
    for (int32_t i = 0; i < tokens; ++i) {
        calculator.Tap(kTwo);
    }
    for (auto _ : state) {
        // The delete undoes the digit, so every pass starts with the same number of tokens and
        // costs do not grow with the iterations.
        calculator.Tap(kTwo);
        calculator.Tap(kDelete);
    }
    // Typing and deleting must balance: a run that starts with 3 tokens has to end with 3. A lost
    // tap shifts the count and fails the run instead of giving a misleading time.
    if (!calculator.ok() || calculator.line().tokenCount() != tokens) {
        state.SkipWithError("the calculator did not type");
    }
    // Each pass has two taps. With 1000 passes in 0.5 s the rate is 4000 taps per second, and the
    // inverted counter below shows 0.00025 s per tap.
    state.SetItemsProcessed(state.iterations() * 2);
    // Seconds per tap.
    state.counters["per_tap"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KeyTapToRepaintedDisplay(benchmark::State& state) {
    TapAndRepaint(state, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
}
// Four runs: each of the scales 1 and 2 with 3 and with 200 tokens.
BENCHMARK(BM_KeyTapToRepaintedDisplay)->ArgsProduct({{1, 2}, {3, 200}})->Unit(benchmark::kMicrosecond);

// 2 + 2√(6) × 2 = until "=" and the answer are on the display.
void BM_EqualToShownAnswer(benchmark::State& state) {
    CalculatorFixture calculator(static_cast<int32_t>(state.range(0)));
    // Typed once, outside the timing; each pass then taps only the equal key, so later passes
    // start with an answer already shown.
    calculator.Taps({kTwo, kPlus, kSquareRoot, kSix, kClose, kTimes, kTwo});
    for (auto _ : state) {
        calculator.Tap(kEqual);
    }
    if (calculator.line().resultText().empty()) {
        state.SkipWithError("no answer shown");
    }
}
BENCHMARK(BM_EqualToShownAnswer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ToEngineText(benchmark::State& state) {
    const platform::Text display =
        u"1+2\u00D7(3\u22124)\u00F75+2\u221A(6)+pi\u00D72+3\u221A(8)sin(30)cos(30)";
    for (auto _ : state) {
        benchmark::DoNotOptimize(EngineText::ToEngineText(display));
    }
}
BENCHMARK(BM_ToEngineText)->Unit(benchmark::kMicrosecond);

} // namespace
