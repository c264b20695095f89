// quillet-desktop: the keyboard on an X11 desktop, typing into the program
// that has the focus.
//
//   quillet-desktop [--scale N] [--top] [--vga] [--root DIR] [--build DIR] [--data DIR] [--package FILE]
//   quillet-desktop --set NAME=VALUE... (hands settings to the running keyboard)
//   quillet-desktop --list-languages (the languages the settings' Languages list takes)
#include "desktop/DesktopSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef QUILLET_BUILD_DIR
#define QUILLET_BUILD_DIR "."
#endif
#ifndef QUILLET_SOURCE_DIR
#define QUILLET_SOURCE_DIR "."
#endif

namespace {

void Usage(std::FILE* to) {
    std::fprintf(to, "usage: quillet-desktop [--scale N] [--top] [--vga] [--root DIR]\n"
                     "                       [--build DIR] [--data DIR] [--package FILE]\n"
                     "       quillet-desktop [--root DIR] --set NAME=VALUE...\n"
                     "       quillet-desktop [--root DIR] --list-languages\n");
}

std::filesystem::path DefaultRoot() {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "quillet-desktop";
}

bool ParseOptions(int argc, char** argv, desktop::DesktopOptions& options, bool& setting, bool& listing) {
    options.buildDir = QUILLET_BUILD_DIR;
    options.dataDir = std::filesystem::path(QUILLET_SOURCE_DIR) / "data";
    std::string packageList;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quillet-desktop: %s needs a value\n", option.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (setting) {
            options.settings += (options.settings.empty() ? "" : " ") + option;
        } else if (option == "--help" || option == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (option == "--scale") {
            char* end = nullptr;
            if (!value(text)) {
                return false;
            }
            options.scale = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(options.scale >= 0.5 && options.scale <= 16)) {
                std::fprintf(stderr, "quillet-desktop: bad scale '%s' (0.5 to 16)\n", text.c_str());
                return false;
            }
        } else if (option == "--top") {
            options.edge = desktop::Edge::Top;
        } else if (option == "--vga") {
            options.vga = true;
        } else if (option == "--root") {
            if (!value(text)) {
                return false;
            }
            options.root = text;
        } else if (option == "--build") {
            if (!value(text)) {
                return false;
            }
            options.buildDir = text;
        } else if (option == "--data") {
            if (!value(text)) {
                return false;
            }
            options.dataDir = text;
        } else if (option == "--package") {
            if (!value(packageList)) {
                return false;
            }
        } else if (option == "--set") {
            setting = true;
        } else if (option == "--list-languages") {
            listing = true;
        } else {
            std::fprintf(stderr, "quillet-desktop: unknown option '%s'\n", option.c_str());
            return false;
        }
    }
    if (setting && options.settings.empty()) {
        std::fprintf(stderr, "quillet-desktop: --set needs NAME=VALUE settings\n");
        return false;
    }
    options.packageList =
        packageList.empty() ? options.dataDir / "package.list" : std::filesystem::path(packageList);
    if (options.root.empty()) {
        options.root = DefaultRoot();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    bool setting = false;
    bool listing = false;
    if (!ParseOptions(argc, argv, options, setting, listing) || (setting && listing)) {
        Usage(stderr);
        return 2;
    }
    if (listing) {
        return desktop::ListDesktopLanguages(options);
    }
    if (setting) {
        return desktop::ApplyDesktopSettings(options);
    }
    return desktop::RunDesktop(options);
}
