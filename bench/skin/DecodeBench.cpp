// Decoding of every skin picture delivered with the system (each panel
// creation decodes its pictures once), falling back to the PNG test images
// when no skin has been generated.
#include "skin/SkinImage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A folder that cannot be opened only sets the error code and leaves the list empty, which main
// takes as the sign to use the other folder.
std::vector<std::filesystem::path> PicturesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string extension = entry.path().extension().string();
        // Lower-casing lets "A.PNG" pass as well as "a.png".
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        std::string name = entry.path().filename().string();
        // In PngSuite a leading "x" marks the deliberately broken files, which would time the
        // error path rather than decoding.
        if (extension == ".png" && name[0] != 'x') {
            pictures.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting keeps the order of the results the same
    // from run to run.
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// A file that cannot be opened gives an empty string.
std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One image object is loaded again and again, so its size can still be read after the loop.
void DecodePicture(benchmark::State& state, const std::string& bytes) {
    skin::SkinImage image;
    for (auto _ : state) {
        bool loaded = image.LoadPngBytes(bytes);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["pixels"] = image.width() * image.height();
    // The count takes three bytes for each pixel of rowWidth, not of width: a rowWidth of 52 and a
    // height of 20 give 3120 bytes an iteration. The cast comes first so that the product is
    // formed in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * image.rowWidth() * image.height() * 3);
}

} // namespace

// The benchmarks are named after files found at run time, so they are registered here, before the
// library runs them, instead of by macro.
int main(int argc, char** argv) {
    std::vector<std::filesystem::path> pictures = PicturesIn(QUILLET_SKIN_PICTURE_DIR);
    if (pictures.empty()) {
        pictures = PicturesIn(QUILLET_PNGSUITE_DIR);
    }
    for (const std::filesystem::path& path : pictures) {
        // The file is read at registration, which keeps disk access out of the timing.
        benchmark::RegisterBenchmark(("Decode/" + path.filename().string()).c_str(), DecodePicture,
                                     ReadHostFile(path));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
