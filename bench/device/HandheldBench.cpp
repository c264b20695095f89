// A tap on the alphabet's "h" key through the whole device, as the handheld
// boots it: the package installed, the start-up folder run, the panel
// loaded from the shipped skin, Notes in front. Measured from the pen going
// down to the event loop getting idle (Notes painted), on a 240 x 320 screen
// and a 480 x 640 screen at 192 dpi.
#include "device/Handheld.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// As on a device in use, the package was installed a while ago: a file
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

device::HandheldOptions Options(int32_t scale) {
    device::HandheldOptions options;
    options.width = 240 * scale;
    options.height = 320 * scale;
    options.dpi = 96 * scale;
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_DATA_DIR;
    options.package.packageList = options.package.dataDir / "package.list";
    return options;
}

// The booted device with the letter key's point on the panel.
struct BootedHandheld {
    explicit BootedHandheld(int32_t scale) : handheld(Options(scale)) {
        std::string error;
        handheld.Start();
        if (!handheld.Install(error)) {
            failure = "the package did not install: " + error;
            return;
        }
        AgeFiles(handheld.device().root());
        if (!handheld.Boot(error) || !handheld.sip().Window()) {
            failure = "the device did not boot: " + error;
            return;
        }
        handheld.device().loop().RunUntilIdle();
        const platform::Point origin = handheld.sip().Origin();
        letter = {origin.x + 128 * scale, origin.y + 40 * scale};
    }

    // Notes holds `text` with the caret at its end.
    void SetNote(const std::u16string& text) {
        platform::WindowManager& windows = handheld.device().windows();
        windows.SetWindowText(handheld.notes().Edit(), text);
        windows.Send(handheld.notes().Edit(), platform::msg::EM_SETSEL, text.size(), -1);
        handheld.device().loop().RunUntilIdle();
    }

    void Tap() {
        platform::EventLoop& loop = handheld.device().loop();
        loop.InjectPenDown(letter);
        loop.InjectPenUp(letter);
        // Until idle, so that Notes paints what it was sent.
        loop.RunUntilIdle();
    }

    device::Handheld handheld;
    platform::Point letter;
    std::string failure;
};

// Taps on "h" into Notes holding `range(1)` characters on one line, the
// caret at the end; every 64 taps the note is set back to that length.
void TapThroughTheDevice(benchmark::State& state) {
    BootedHandheld booted(static_cast<int32_t>(state.range(0)));
    if (!booted.failure.empty()) {
        state.SkipWithError(booted.failure.c_str());
        return;
    }
    const std::u16string note(static_cast<size_t>(state.range(1)), u'x');
    booted.SetNote(note);
    int64_t typed = 0;
    int64_t sinceReset = 0;
    for (auto _ : state) {
        booted.Tap();
        if (++sinceReset == 64) {
            state.PauseTiming();
            typed += static_cast<int64_t>(booted.handheld.notes().Text().size() - note.size());
            booted.SetNote(note);
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    typed += static_cast<int64_t>(booted.handheld.notes().Text().size() - note.size());
    if (typed != state.iterations()) {
        state.SkipWithError("a tap did not type one letter");
    }
}
BENCHMARK(TapThroughTheDevice)
    ->ArgNames({"scale", "note"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 20000})
    ->Unit(benchmark::kMicrosecond);

} // namespace
