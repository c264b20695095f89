// quillet-skingen: makes a skin's pictures and skin file from its
// description.
//
//     quillet-skingen DESCRIPTION OUTPUT-FOLDER [--font-folder FOLDER]
//
// Files that the description includes are looked up beside it; the font it
// names in the font folder (by default the system's DejaVu folder).
#include "SkinDescription.h"
#include "SkinWriter.h"
#include "platform/HostFile.h"

#include <filesystem>
#include <iostream>

namespace {

// Skin descriptions are a few kilobytes.
constexpr uint64_t kMaxDescriptionSize = 1 << 20;

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    return platform::ReadHostFileBytes(path, kMaxDescriptionSize);
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path fontFolder = "/usr/share/fonts/truetype/dejavu";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--font-folder" && i + 1 < argc) {
            fontFolder = argv[++i];
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        std::cerr << "usage: quillet-skingen DESCRIPTION OUTPUT-FOLDER [--font-folder FOLDER]\n";
        return 2;
    }
    std::filesystem::path description = positional[0];
    std::filesystem::path output = positional[1];
    auto text = ReadText(description);
    if (!text) {
        std::cerr << "quillet-skingen: cannot read " << description << "\n";
        return 1;
    }
    auto readInclude = [&](const std::string& name) { return ReadText(description.parent_path() / name); };
    skingen::ParseResult parsed = skingen::ParseSkinDescription(*text, readInclude);
    if (!parsed.error.empty()) {
        std::cerr << "quillet-skingen: " << description.filename().string() << ": " << parsed.error << "\n";
        return 1;
    }
    if (parsed.description.font.empty()) {
        std::cerr << "quillet-skingen: the description names no font\n";
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(output, error);
    std::string problem = skingen::WriteSkin(parsed.description, description.filename().string(),
                                             fontFolder / parsed.description.font, output);
    if (!problem.empty()) {
        std::cerr << "quillet-skingen: " << problem << "\n";
        return 1;
    }
    return 0;
}
