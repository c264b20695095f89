// Starting (and ending) a device whose "registry.reg" holds N values in one
// key, or N keys below one key (each with its default value); N = 0 gives the
// cost of the device without a registry to read. The cost should grow
// linearly with N: the complexity fit after each family shows how closely
// (its RMS is the spread around the linear fit).
#include "platform/Device.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path WriteRegistry(const std::string& name, const std::string& text) {
    fs::path root = fs::temp_directory_path() / ("bench-registry-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "registry.reg", std::ios::binary) << text;
    return root;
}

void LoadRegistry(benchmark::State& state, const std::string& name, const std::string& text) {
    fs::path root = WriteRegistry(name, text);
    for (auto _ : state) {
        platform::Device device(platform::DeviceConfig{240, 320, 96, root});
        benchmark::DoNotOptimize(device.registry().OpenHandleCount());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetComplexityN(state.range(0));
    fs::remove_all(root);
}

void ManyValuesInOneKey(benchmark::State& state) {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += "\"value number " + std::to_string(i) + "\"=\"some text of the value\"\n";
    }
    LoadRegistry(state, "values", text);
}
BENCHMARK(ManyValuesInOneKey)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyValuesInOneKey)
    ->RangeMultiplier(2)
    ->Range(8 << 10, 128 << 10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void ManyKeysBelowOneKey(benchmark::State& state) {
    std::string text = "Windows Registry Editor Version 5.00\n";
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += "\n[HKEY_CLASSES_ROOT\\CLSID\\{" + std::to_string(i) + "}]\n@=\"a class\"\n";
    }
    LoadRegistry(state, "keys", text);
}
BENCHMARK(ManyKeysBelowOneKey)
    ->RangeMultiplier(2)
    ->Range(8 << 10, 128 << 10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
