// Starting (and ending) a device whose "registry.reg" is about 1 or 5 MB
// (the argument; 0 gives the cost of the device without a registry to read): one key with many
// values (each look-up of a value by name while the file is read used to
// scan the key's values), and many keys below one key.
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
    fs::remove_all(root);
}

void ManyValuesInOneKey(benchmark::State& state) {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
    for (int i = 0; text.size() < (static_cast<size_t>(state.range(0)) << 20); ++i) {
        text += "\"value number " + std::to_string(i) + "\"=\"some text of the value\"\n";
    }
    LoadRegistry(state, "values", text);
}
BENCHMARK(ManyValuesInOneKey)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void ManyKeysBelowOneKey(benchmark::State& state) {
    std::string text = "Windows Registry Editor Version 5.00\n";
    for (int i = 0; text.size() < (static_cast<size_t>(state.range(0)) << 20); ++i) {
        text += "\n[HKEY_CLASSES_ROOT\\CLSID\\{" + std::to_string(i) + "}]\n@=\"a class\"\n";
    }
    LoadRegistry(state, "keys", text);
}
BENCHMARK(ManyKeysBelowOneKey)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
