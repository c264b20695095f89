// quillet-clickgen: synthesises the key click "sound 01.wav", a 16-bit mono
// PCM wave of 22050 samples a second lasting 25 milliseconds: a 2.4 kHz tone
// and a little noise, both dying away quickly. The noise comes from a fixed
// generator, so the file is the same on every run.
//
//     quillet-clickgen OUTPUT-FILE
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kSeconds = 0.025;
constexpr double kPi = 3.14159265358979323846;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::vector<int16_t> Click() {
    const int count = static_cast<int>(kRate * kSeconds);
    std::vector<int16_t> samples(count);
    uint32_t noise = 12345;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        double white = static_cast<double>(noise >> 8) / (1u << 24) * 2 - 1;
        double tone = std::sin(2 * kPi * 2400 * t) * std::exp(-t / 0.004);
        double hiss = white * std::exp(-t / 0.0015);
        // A two-sample fade-in keeps the start from popping.
        double attack = std::min(1.0, i / 2.0);
        samples[i] = static_cast<int16_t>(std::lround(attack * (0.55 * tone + 0.25 * hiss) * 32767));
    }
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quillet-clickgen OUTPUT-FILE\n";
        return 2;
    }
    std::vector<int16_t> samples = Click();
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string wave = "RIFF";
    PutLittleEndian(wave, 36 + dataBytes, 4);
    wave += "WAVEfmt ";
    PutLittleEndian(wave, 16, 4);        // format chunk size
    PutLittleEndian(wave, 1, 2);         // PCM
    PutLittleEndian(wave, 1, 2);         // mono
    PutLittleEndian(wave, kRate, 4);     // samples a second
    PutLittleEndian(wave, kRate * 2, 4); // bytes a second
    PutLittleEndian(wave, 2, 2);         // bytes a frame
    PutLittleEndian(wave, 16, 2);        // bits a sample
    wave += "data";
    PutLittleEndian(wave, dataBytes, 4);
    for (int16_t sample : samples) {
        PutLittleEndian(wave, static_cast<uint16_t>(sample), 2);
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
    out.close();
    if (!out) {
        std::cerr << "quillet-clickgen: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
