// quillet-xkblang: writes the alphabet keyboard's language files from the
// system's keyboard layouts (xkeyboard-config, read through libxkbcommon).
//
//     quillet-xkblang [--xkb DIR] [--keep DIR] FOLDER    every layout the panel can type
//     quillet-xkblang [--xkb DIR] --print LAYOUT [VARIANT]
//
// The first form writes FOLDER/LAYOUT.lang and FOLDER/LAYOUT-VARIANT.lang
// ("de.lang", "de-neo.lang") for each layout and variant of the evdev
// rules whose letters sit on the panel's letter keys, and removes the other
// ".lang" files of FOLDER, left from older data. The second writes one
// layout's file to standard output. --xkb reads the XKB data below DIR
// instead of the system's. --keep names the folder of the hand-made
// languages, installed beside these: a layout whose file name one of them
// has, in any case ("us" and "US.lang"), is not written, as on the device's
// file system, where case does not count, it would replace that file.
// Exit code 0, 1 when nothing could be read or written, 2 for bad
// arguments.
#include "LanguageFileWriter.h"
#include "LayoutCatalog.h"
#include "XkbLayoutReader.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: quillet-xkblang [--xkb DIR] [--keep DIR] FOLDER\n"
                         "       quillet-xkblang [--xkb DIR] --print LAYOUT [VARIANT]\n");
    return 2;
}

// File names carry the layout's and variant's own names, which are words
// of letters, digits, '_' and '-'; any other name is not written.
bool IsPlainName(const std::string& name) {
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-';
        if (!plain) {
            return false;
        }
    }
    return !name.empty();
}

std::string LabelFor(const xkblang::LayoutName& name) {
    return xkblang::LanguageLabel(name.brief, name.layout);
}

int PrintOne(const std::string& xkbRoot, const std::string& layout, const std::string& variant) {
    xkblang::XkbLayoutReader reader(xkbRoot);
    auto keys = reader.Read(layout, variant);
    auto us = reader.Read("us", "");
    if (!keys || !us) {
        std::fprintf(stderr, "quillet-xkblang: cannot read the layout %s%s%s\n", layout.c_str(),
                     variant.empty() ? "" : " ", variant.c_str());
        return 1;
    }
    std::string brief;
    for (const auto& name : xkblang::ListLayouts(xkbRoot)) {
        if (name.layout == layout && name.variant == variant) {
            brief = name.brief;
        }
    }
    std::string text = xkblang::WriteLanguageFile(*keys, *us, xkblang::LanguageLabel(brief, layout));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::set<std::string> LoweredNamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(Lowered(entry.path().filename().string()));
    }
    return names;
}

int WriteAll(const std::string& xkbRoot, const std::filesystem::path& keep,
             const std::filesystem::path& folder) {
    xkblang::XkbLayoutReader reader(xkbRoot);
    auto us = reader.Read("us", "");
    std::vector<xkblang::LayoutName> names = xkblang::ListLayouts(xkbRoot);
    if (!us || names.empty()) {
        std::fprintf(stderr, "quillet-xkblang: cannot read the system's keyboard layouts\n");
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::set<std::string> written;
    const std::set<std::string> kept = keep.empty() ? std::set<std::string>() : LoweredNamesIn(keep);
    for (const auto& name : names) {
        if (!IsPlainName(name.layout) || (!name.variant.empty() && !IsPlainName(name.variant))) {
            continue;
        }
        auto keys = reader.Read(name.layout, name.variant);
        if (!keys || !xkblang::TypesOnPanel(*keys)) {
            continue;
        }
        std::string file = name.layout + (name.variant.empty() ? "" : "-" + name.variant) + ".lang";
        if (kept.contains(Lowered(file))) {
            continue;
        }
        std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
        out << xkblang::WriteLanguageFile(*keys, *us, LabelFor(name));
        if (!out.flush()) {
            std::fprintf(stderr, "quillet-xkblang: cannot write %s\n", (folder / file).c_str());
            return 1;
        }
        written.insert(file);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".lang" && !written.contains(file)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
    std::printf("quillet-xkblang: %zu languages of %zu layouts and variants\n", written.size(), names.size());
    return written.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string xkbRoot;
    std::string keep;
    while (arguments.size() >= 2 && (arguments[0] == "--xkb" || arguments[0] == "--keep")) {
        (arguments[0] == "--xkb" ? xkbRoot : keep) = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (!arguments.empty() && arguments[0] == "--print" && (arguments.size() == 2 || arguments.size() == 3)) {
        return PrintOne(xkbRoot, arguments[1], arguments.size() == 3 ? arguments[2] : "");
    }
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0][0] == '-') {
        return Usage();
    }
    return WriteAll(xkbRoot, keep, arguments[0]);
}
