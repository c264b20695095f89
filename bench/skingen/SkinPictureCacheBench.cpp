// A shipped skin's pictures at a display factor: drawn into an empty cache
// (a first start at a new size) and found again (a start at a known size).
#include "SkinPictureCache.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kFonts = "/usr/share/fonts/truetype/dejavu";

fs::path CacheFolder() {
    return fs::temp_directory_path() / ("bench-skin-cache-" + std::to_string(getpid()));
}

fs::path Description(int skin) {
    return fs::path(QUILLET_SKIN_SOURCE_DIR) / (skin == 0 ? "blue.skin" : "graphite.skin");
}

// range(0): the skin (0 blue, 1 graphite); range(1): the factor in tenths.
void BM_FirstStartAtNewSize(benchmark::State& state) {
    const fs::path cache = CacheFolder();
    const double factor = static_cast<double>(state.range(1)) / 10;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        state.ResumeTiming();
        skingen::CachedPictures cached =
            skingen::CachedSkinPictures(cache, Description(static_cast<int>(state.range(0))), kFonts, factor);
        if (!cached.made) {
            state.SkipWithError(cached.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(cached);
    }
    fs::remove_all(cache);
}
BENCHMARK(BM_FirstStartAtNewSize)->Args({0, 45})->Args({1, 45})->Args({0, 80})->Unit(benchmark::kMillisecond);

void BM_StartAtKnownSize(benchmark::State& state) {
    const fs::path cache = CacheFolder();
    const double factor = static_cast<double>(state.range(1)) / 10;
    const fs::path description = Description(static_cast<int>(state.range(0)));
    skingen::CachedSkinPictures(cache, description, kFonts, factor);
    for (auto _ : state) {
        skingen::CachedPictures cached = skingen::CachedSkinPictures(cache, description, kFonts, factor);
        if (cached.made || cached.folder.empty()) {
            state.SkipWithError("the entry was not kept");
            break;
        }
        benchmark::DoNotOptimize(cached);
    }
    fs::remove_all(cache);
}
BENCHMARK(BM_StartAtKnownSize)->Args({0, 45})->Args({1, 45})->Args({0, 80})->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
