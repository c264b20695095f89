// A fresh installation of the shipped package followed by the boot that
// runs the start-up folder (Ambit makes Quillet current), as the handheld
// does on the first use of a device root.
#include "device/Handheld.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

void InstallAndMaybeBoot(benchmark::State& state, bool boot) {
    device::HandheldOptions options;
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
    for (auto _ : state) {
        state.PauseTiming();
        auto handheld = std::make_unique<device::Handheld>(options);
        std::string error;
        state.ResumeTiming();
        if (!handheld->Install(error) ||
            (boot &&
             (handheld->Start().outcome == device::StartOutcome::NotesFailed || !handheld->Boot(error)))) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        handheld.reset();
        state.ResumeTiming();
    }
}
void InstallOnly(benchmark::State& state) {
    InstallAndMaybeBoot(state, false);
}
BENCHMARK(InstallOnly)->Unit(benchmark::kMillisecond);

void InstallAndBoot(benchmark::State& state) {
    InstallAndMaybeBoot(state, true);
}
BENCHMARK(InstallAndBoot)->Unit(benchmark::kMillisecond);

// The check the windowed handheld makes at every start: is every file of
// the package on the device, whole?
void InstalledCheck(benchmark::State& state) {
    device::HandheldOptions options;
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
    device::Handheld handheld(options);
    std::string error;
    if (!handheld.Install(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!handheld.IsInstalled()) {
            state.SkipWithError("the package does not count as installed");
            break;
        }
    }
}
BENCHMARK(InstalledCheck)->Unit(benchmark::kMillisecond);

} // namespace
