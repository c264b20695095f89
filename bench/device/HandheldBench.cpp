// A tap on the alphabet's "h" key through the whole device, as the handheld
// boots it: the package installed, the start-up folder run, the panel
// loaded from the shipped skin, Notes in front. Measured from the pen going
// down to the event loop running out of work, on a 240 x 320 screen and a
// 480 x 640 screen at 192 dpi.
#include "device/Handheld.h"
#include "platform/EventLoop.h"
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

void TapThroughTheDevice(benchmark::State& state) {
    const auto scale = static_cast<int32_t>(state.range(0));
    device::Handheld handheld(Options(scale));
    std::string error;
    handheld.Start(error);
    if (!handheld.Install(error)) {
        state.SkipWithError(("the package did not install: " + error).c_str());
        return;
    }
    AgeFiles(handheld.device().root());
    if (!handheld.Boot(error) || !handheld.sip().Window()) {
        state.SkipWithError(("the device did not boot: " + error).c_str());
        return;
    }
    platform::EventLoop& loop = handheld.device().loop();
    loop.RunUntilIdle();
    const platform::Point origin = handheld.sip().Origin();
    const platform::Point letter{origin.x + 128 * scale, origin.y + 40 * scale};
    int64_t typed = 0;
    int64_t sinceClear = 0;
    for (auto _ : state) {
        loop.InjectPenDown(letter);
        loop.InjectPenUp(letter);
        while (loop.HasQueuedWork()) {
            loop.Step();
        }
        // Keep Notes' text short, so that its growth is not what is measured.
        if (++sinceClear == 64) {
            state.PauseTiming();
            typed += static_cast<int64_t>(handheld.notes().Text().size());
            handheld.device().windows().SetWindowText(handheld.notes().Edit(), u"");
            loop.RunUntilIdle();
            sinceClear = 0;
            state.ResumeTiming();
        }
    }
    typed += static_cast<int64_t>(handheld.notes().Text().size());
    if (typed != state.iterations()) {
        state.SkipWithError("a tap did not type one letter");
    }
}
BENCHMARK(TapThroughTheDevice)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
