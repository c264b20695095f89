// The time from a tap on a letter key of the alphabet to the callback's
// calls, and of a panel switch with all its pictures decoded, on a 240 x 320
// screen (DisplayScale 1) and a 480 x 640 screen at 192 dpi (DisplayScale 2),
// with the shipped skin "blue" and languages.
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/SoftInputPanel.h"
#include "platform/Window.h"
#include "quillet/host/ModuleState.h"
#include "quillet/host/SipWindow.h"
#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/LayoutTables.h"
#include "quillet/keyboard/NumpadLayout.h"
#include "skin/ModuleValues.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

using namespace quillet;

// As on a device in use, the files were installed a while ago: a file
// changed in the last moments is read again at every look-up.
void AgeFiles(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            fs::last_write_time(entry.path(), before);
        }
    }
}

// It counts the calls that carry typed input and accepts each with S_OK. SetImInfo also succeeds
// but is left out of the count, so a change of the panel's image information does not raise the
// "calls" figure.
class CountingCallback final : public platform::IIMCallback {
  public:
    platform::HRESULT QueryInterface(const platform::Guid& /*interfaceId*/, void** object) override {
        *object = nullptr;
        // As COM asks, the out pointer is nulled before the refusal is returned, so a caller never
        // reads a stale pointer.
        return platform::E_NOINTERFACE;
    }
    // The count is a constant, since the object is a member of Keyboard and lives exactly as long
    // as it. Release must never delete it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    platform::HRESULT SetImInfo(platform::IMINFO* /*info*/) override { return platform::S_OK; }
    platform::HRESULT SendVirtualKey(uint8_t /*virtualKey*/, uint32_t /*flags*/) override {
        return ++calls, platform::S_OK;
    }
    platform::HRESULT SendCharEvents(uint32_t /*virtualKey*/, uint32_t /*keyStateFlags*/, uint32_t /*count*/,
                                     const uint32_t* /*shiftStates*/,
                                     const char16_t* /*characters*/) override {
        return ++calls, platform::S_OK;
    }
    platform::HRESULT SendString(const char16_t* /*text*/, uint32_t /*count*/) override {
        return ++calls, platform::S_OK;
    }
    int64_t calls = 0;
};

// One ready keyboard on a fresh device. The constructor works in a fixed order: device, cleared
// module state, files, preferences, windows, callback, and last the point to tap.
struct Keyboard {
    explicit Keyboard(int32_t scale)
        : device(platform::DeviceConfig{240 * scale, 320 * scale, 96 * scale, {}}) {
        namespace fs = std::filesystem;
        device.MakeCurrent();
        // Both scales are run in one process, so whatever an earlier Keyboard left in the module's
        // state and layout tables is cleared before the new screen size is set.
        ResetModuleState();
        ResetLayoutTables();
        skin::Module().SetScreen(320 * scale, 96 * scale);
        SetInstallFolder(u"\\Q");
        const fs::path data = QUILLET_DATA_DIR;
        // The install folder "\Q" of the device is the host folder "Q" below the device's root, so
        // the files copied here are the ones the module looks up.
        const fs::path root = device.root() / "Q";
        fs::create_directories(root / "SIP" / "Skins");
        fs::create_directories(root / "SIP" / "Languages");
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "skins")) {
            if (entry.is_regular_file()) {
                // copy_file throws when the target exists, so this relies on a root in which these
                // files have not been placed before.
                fs::copy_file(entry.path(), root / "SIP" / "Skins" / entry.path().filename());
            }
        }
        fs::copy_file(data / "languages" / "US.lang", root / "SIP" / "Languages" / "US.lang");
        fs::copy_file(data / "autotext.aut", root / "autotext.aut");
        // This has to follow the last copy, because a file copied later would keep its fresh time
        // and be read again during the timing.
        AgeFiles(root);
        ModulePreferences().SetLanguages({u"US"});
        ModulePreferences().RepeatOn = 0;
        // The panel takes the lowest 80 rows, times the scale: from 240 to 320 at scale 1, from
        // 480 to 640 at scale 2.
        const int32_t top = 320 * scale - 80 * scale;
        panel.Create(u"SipPanel", platform::style::Popup | platform::style::Visible,
                     {0, top, 240 * scale, 320 * scale}, platform::kNoWindow, 0);
        sip.Create(u"QuilletWnd", platform::style::Child | platform::style::Visible,
                   {0, 0, 240 * scale, 80 * scale}, panel.Handle(), 1);
        sip.AttachCallback(&callback);
        // The messages of the windows' creation are worked off here, before the key table is read
        // and outside the timed loops.
        device.loop().RunUntilIdle();
        const KeyRecord& h = alphabet_layout::Table().keys()[33];
        // The pen works in screen coordinates while the key's rectangle is relative to the window,
        // hence the added top. A key from 40 to 60 at scale 1 would be tapped at 240 + 50 = 290.
        letter = {(h.left + h.right) / 2, top + (h.top + h.bottom) / 2};
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    ~Keyboard() {
        // The child window goes before its parent, and both go while the device still exists.
        sip.Destroy();
        panel.Destroy();
        ResetLayoutTables();
    }

    // Declared first, so it is built before the windows and destroyed after them.
    platform::Device device;
    platform::Window panel;
    SipWindow sip;
    CountingCallback callback;
    platform::Point letter;
};

// Each iteration puts in a whole tap and steps the loop until nothing is queued, so the work the
// tap itself queues is timed too and none is carried into the next iteration.
void TapLetter(benchmark::State& state) {
    Keyboard keyboard(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        keyboard.device.loop().InjectPenDown(keyboard.letter);
        keyboard.device.loop().InjectPenUp(keyboard.letter);
        while (keyboard.device.loop().HasQueuedWork()) {
            keyboard.device.loop().Step();
        }
    }
    // kAvgIterations divides the total by the iterations: 3000 calls in 1000 taps are shown as 3.
    state.counters["calls"] =
        benchmark::Counter(static_cast<double>(keyboard.callback.calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TapLetter)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One switch to the keypad and one back to the alphabet, painted.
void SwitchPanels(benchmark::State& state) {
    Keyboard keyboard(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        keyboard.sip.SwitchPanel(switch_code::Numpad);
        // Running to idle after each switch puts its painting inside the timing and finishes it
        // before the next switch begins.
        keyboard.device.loop().RunUntilIdle();
        keyboard.sip.SwitchPanel(switch_code::Alphabet);
        keyboard.device.loop().RunUntilIdle();
    }
    // An iteration holds two switches, so the item rate is that of single switches.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(SwitchPanels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
