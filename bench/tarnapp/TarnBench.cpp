// Tarn on an installed handheld: its start to the first full-screen paint
// with the shipped word list and with one of 262,144 words, a pen down on a key up to the character
// posted and typed, and a full repaint of the keyboard on a VGA screen.
#include "device/Handheld.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

constexpr char16_t kProgram[] = u"\\Norvane Keyboard\\Plinth\\Plinth.exe";
// This is inside the installed program's folder, so a list written here must come after Install.
constexpr char16_t kWords[] = u"\\Norvane Keyboard\\Plinth\\Skins\\US_Landscape_Blue\\words.dic";

// A failed installation is only printed and the handheld is returned all the same; a caller
// notices it when StartTarn finds no window.
std::unique_ptr<device::Handheld> MakeHandheld(int32_t width, int32_t height, int32_t dpi) {
    device::HandheldOptions options;
    options.width = width;
    options.height = height;
    options.dpi = dpi;
    options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    auto handheld = std::make_unique<device::Handheld>(options);
    std::string error;
    handheld->Start();
    if (!handheld->Install(error)) {
        std::fprintf(stderr, "install: %s\n", error.c_str());
    }
    return handheld;
}

// A full word list: 262,144 words of UTF-16 text, each line ended by CR LF.
void WriteLargeWordList(platform::Device& device) {
    std::string bytes;
    for (int i = 0; i < 262144; ++i) {
        char word[16];
        // Numbers up to 262143 fit in six digits, so each line is 9 characters with CR LF, well
        // within the buffer, and 18 bytes in the file. The whole list has 4,718,592 bytes.
        std::snprintf(word, sizeof word, "w%06d\r\n", i);
        for (const char* c = word; *c; ++c) {
            // Low byte first, then a zero high byte: "w" becomes 77 00 in hex, which is
            // little-endian UTF-16 for these ASCII characters.
            bytes.push_back(*c);
            bytes.push_back('\0');
        }
    }
    device.files().WriteFile(kWords, bytes);
}

// Running to idle lets the program load and paint before its window is looked up. The result is
// kNoWindow when it did not come up.
platform::WindowHandle StartTarn(device::Handheld& handheld) {
    auto& device = handheld.device();
    device.shell().Execute(kProgram, u"", 0);
    device.loop().RunUntilIdle();
    return device.windows().FindWindow(u"Plinth");
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// state.range(0): 0 the shipped list, 1 a list of 262,144 words. The
// counter "faults" is the page faults of one start.
void BM_TarnStartToFirstPaint(benchmark::State& state) {
    auto handheld = MakeHandheld(240, 320, 96);
    auto& device = handheld->device();
    if (state.range(0) == 1) {
        WriteLargeWordList(device);
    }
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        platform::WindowHandle dialog = StartTarn(*handheld);
        if (dialog == platform::kNoWindow) {
            state.SkipWithError("Tarn did not start");
            break;
        }
        faults += MinorFaults() - before;
        state.PauseTiming();
        // Send with an empty text ends Tarn.
        device.loop().InjectPenDown({47, 225});
        device.loop().InjectPenUp({47, 225});
        device.loop().RunUntilIdle();
        state.ResumeTiming();
    }
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TarnStartToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The program is started once, outside the timing, and each iteration times one press until the
// loop is idle.
void BM_PenDownToCharacterPosted(benchmark::State& state) {
    auto handheld = MakeHandheld(240, 320, 96);
    auto& device = handheld->device();
    StartTarn(*handheld);
    for (auto _ : state) {
        device.loop().InjectPenDown({129, 107});
        device.loop().RunUntilIdle();
        // The pen is lifted off the clock. Without the release the next pen down would not be a
        // new press.
        state.PauseTiming();
        device.loop().InjectPenUp({129, 107});
        device.loop().RunUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PenDownToCharacterPosted)->Unit(benchmark::kMicrosecond);

// The first paint is over when StartTarn returns. Each iteration then marks the whole window as
// invalid and has it painted at once by Update, without a turn of the event loop.
void BM_FullRepaintVga(benchmark::State& state) {
    auto handheld = MakeHandheld(480, 640, 192);
    auto& device = handheld->device();
    platform::WindowHandle dialog = StartTarn(*handheld);
    for (auto _ : state) {
        device.windows().Invalidate(dialog, std::nullopt, false);
        device.windows().Update(dialog);
    }
}
BENCHMARK(BM_FullRepaintVga)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
