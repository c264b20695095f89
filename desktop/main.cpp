// quillet-desktop: the keyboard on an X11 desktop, typing into the program
// that has the focus.
//
//   quillet-desktop [--scale N] [--top] [--vga] [--root DIR] [--build DIR] [--data DIR] [--package FILE]
//   quillet-desktop --set NAME=VALUE... (hands settings to the running keyboard)
//   quillet-desktop --quit (ends the running keyboard; a second start shows or hides it)
//   quillet-desktop --list-languages (the languages the settings' Languages list takes)
#include "desktop/DesktopSession.h"
#include "desktop/StartOnLogin.h"
#include "device/ProgramOptions.h"
#include "program/Version.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: quillet-desktop [--help] [--version] [--scale N] [--top] [--vga] [--autostart] [--root DIR]\n"
        "                       [--build DIR] [--data DIR] [--package FILE]\n"
        "       quillet-desktop [--root DIR] --set NAME=VALUE...\n"
        "       quillet-desktop [--root DIR] --list-languages\n"
        "       quillet-desktop --quit\n"
        "       quillet-desktop --start-on-login yes|no\n"
        "Started while a keyboard runs, it shows or hides that one.\n");
}

bool ParseOptions(int argc, char** argv, desktop::DesktopOptions& options, bool& setting, bool& listing,
                  bool& quitting) {
    device::ProgramArguments arguments("quillet-desktop", argc, argv);
    device::DeviceFilesOptions files;
    files.package = device::InstalledSources();
    std::string option;
    while (arguments.Next(option)) {
        std::string text;
        if (setting) {
            options.settings += (options.settings.empty() ? "" : " ") + option;
        } else if (const device::SharedOption shared = device::ReadSharedOption(arguments, option, files);
                   shared != device::SharedOption::NotOne) {
            if (shared == device::SharedOption::Bad) {
                return false;
            }
        } else if (option == "--help" || option == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (option == "--version") {
            std::fputs(program::VersionLine("quillet-desktop").c_str(), stdout);
            std::exit(0);
        } else if (option == "--scale") {
            char* end = nullptr;
            if (!arguments.Value(text)) {
                return false;
            }
            options.scale = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(options.scale >= 0.5 && options.scale <= 16)) {
                return arguments.Refuse("bad scale '" + text + "' (0.5 to 16)");
            }
        } else if (option == "--autostart") {
            // The session's autostart entry: nothing to do unless turned on.
            if (!desktop::StartsOnLogin()) {
                std::exit(0);
            }
        } else if (option == "--start-on-login") {
            if (!arguments.Value(text) || (text != "yes" && text != "no")) {
                return arguments.Refuse("--start-on-login takes yes or no");
            }
            if (!desktop::SetStartOnLogin(text == "yes")) {
                std::fprintf(stderr, "quillet-desktop: cannot keep the choice in %s\n",
                             desktop::StartOnLoginFile().c_str());
                std::exit(1);
            }
            std::exit(0);
        } else if (option == "--top") {
            options.edge = desktop::Edge::Top;
        } else if (option == "--vga") {
            options.vga = true;
        } else if (option == "--set") {
            setting = true;
        } else if (option == "--list-languages") {
            listing = true;
        } else if (option == "--quit") {
            quitting = true;
        } else {
            return arguments.Refuse("unknown option '" + option + "'");
        }
    }
    if (setting && options.settings.empty()) {
        return arguments.Refuse("--set needs NAME=VALUE settings");
    }
    if (!device::FinishSharedOptions(arguments, files)) {
        return false;
    }
    options.root = files.root.empty() ? device::UserDataFolder("quillet-desktop") : files.root;
    options.buildDir = files.package.buildDir;
    options.dataDir = files.package.dataDir;
    options.packageList = files.package.packageList;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    bool setting = false;
    bool listing = false;
    bool quitting = false;
    if (!ParseOptions(argc, argv, options, setting, listing, quitting) ||
        (setting + listing + quitting) > 1) {
        Usage(stderr);
        return 2;
    }
    if (quitting) {
        return desktop::QuitRunningKeyboard();
    }
    if (listing) {
        return desktop::ListDesktopLanguages(options);
    }
    if (setting) {
        return desktop::ApplyDesktopSettings(options);
    }
    return desktop::RunDesktop(options);
}
