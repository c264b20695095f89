// handheld: runs one device, in a desktop window or headless with a script.
//
//   handheld [--screen WxH] [--dpi N] [--root DIR] [--headless]
//            [--script FILE|-] [--scale N] [--sdl] [--build DIR] [--data DIR] [--package FILE]
#include "device/Handheld.h"
#include "device/InteractiveSession.h"
#include "device/ProgramOptions.h"
#include "device/Script.h"
#include "device/ScriptRunner.h"
#include "platform/HostFile.h"
#include "platform/Registry.h"
#include "program/Version.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// What the command line asked for. An empty script means none was given, and "-" means standard
// input.
struct Options {
    device::HandheldOptions handheld;
    bool headless = false;
    std::string script;
    device::WindowOptions window;
};

// Goes to stdout when asked for with --help and to stderr after a refused command line.
void Usage(std::FILE* to) {
    std::fprintf(to, "usage: handheld [--help] [--version] [--screen WxH] [--dpi N] [--root DIR] "
                     "[--headless] [--script FILE|-]\n"
                     "                [--scale N] [--sdl] [--build DIR] [--data DIR] [--package FILE]\n"
                     "screens: 240x320 (default), 480x640, 320x240, 640x480, 240x240, 480x480\n");
}

// Accepts only the listed sizes, so 240x321 is refused although it is well formed. Width and
// height are written only on success.
bool ParseScreen(const std::string& text, int32_t& width, int32_t& height) {
    static const std::pair<int, int> kScreens[] = {{240, 320}, {480, 640}, {320, 240},
                                                   {640, 480}, {240, 240}, {480, 480}};
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    // The fourth conversion is there to fail: "240x320" fills three fields, while "240x320a" fills
    // four and "240" only one, and both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) {
        return false;
    }
    for (auto [sw, sh] : kScreens) {
        if (sw == w && sh == h) {
            width = w;
            height = h;
            return true;
        }
    }
    return false;
}

// Reads a whole decimal number within low and high, both included; value keeps its old content on
// failure.
bool ParseInt(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, since strtol then returns 0 with end on the terminator. The
    // range is checked on the long, before the cast: a number too large for strtol comes back as
    // the largest long and fails here instead of wrapping into range.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Handles options from left to right and stops at the first bad one. Whatever depends on several
// options waits until the loop is done.
bool ParseOptions(int argc, char** argv, Options& options) {
    auto& handheld = options.handheld;
    device::ProgramArguments arguments("handheld", argc, argv);
    device::DeviceFilesOptions files;
    // Set before the loop, as the starting value that the shared options are read on top of.
    files.package = device::InstalledSources();
    std::string option;
    while (arguments.Next(option)) {
        std::string text;
        // The shared options get the first look; the names below are compared only when the option
        // is not one of them.
        if (const device::SharedOption shared = device::ReadSharedOption(arguments, option, files);
            shared != device::SharedOption::NotOne) {
            if (shared == device::SharedOption::Bad) {
                return false;
            }
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--help" || option == "-h") {
            Usage(stdout);
            // Leaves from within the parser, so later options are never looked at; a bad option
            // before --help is still refused first.
            std::exit(0);
        } else if (option == "--version") {
            std::fputs(program::VersionLine("handheld").c_str(), stdout);
            std::exit(0);
        } else if (option == "--screen") {
            if (!arguments.Value(text) || !ParseScreen(text, handheld.width, handheld.height)) {
                return arguments.Refuse("unsupported screen '" + text + "'");
            }
        } else if (option == "--dpi") {
            if (!arguments.Value(text) || !ParseInt(text, 48, 384, handheld.dpi)) {
                return arguments.Refuse("bad dpi '" + text + "'");
            }
        } else if (option == "--scale") {
            if (!arguments.Value(text) || !ParseInt(text, 1, 8, options.window.scale)) {
                return arguments.Refuse("bad scale '" + text + "'");
            }
        } else if (option == "--sdl") {
            options.window.sdl = true;
        } else if (option == "--script") {
            if (!arguments.Value(options.script)) {
                return false;
            }
        } else {
            return arguments.Refuse("unknown option '" + option + "'");
        }
    }
    // Runs after the last option, and its results are copied out only when it succeeds.
    if (!device::FinishSharedOptions(arguments, files)) {
        return false;
    }
    handheld.package = files.package;
    handheld.root = files.root;
    // A script runs on a temporary device unless it is given one.
    if (handheld.root.empty() && options.script.empty()) {
        // The size is part of the folder name, so each screen size keeps a device of its own:
        // --screen 480x640 uses device-480x640. Built after the loop, so that --screen counts
        // wherever it stands.
        handheld.root = device::UserDataFolder(
            std::filesystem::path("quillet-handheld") /
            ("device-" + std::to_string(handheld.width) + "x" + std::to_string(handheld.height)));
    }
    return true;
}

// Scripts are short; a larger file is not a script.
constexpr uint64_t kMaxScriptSize = 16 << 20;

// Returns 2 when the script cannot be read or parsed, 1 when the device fails to start with
// NotesFailed, and otherwise the runner's own result.
int RunScript(const Options& options) {
    std::string source;
    if (options.script == "-") {
        std::stringstream in;
        in << std::cin.rdbuf();
        source = in.str();
    } else {
        platform::HostFileBytes file = platform::ReadHostFile(options.script, {kMaxScriptSize, true});
        if (!file.bytes) {
            std::fprintf(stderr, "handheld: %s\n", file.Describe("the script " + options.script).c_str());
            return 2;
        }
        source = std::move(*file.bytes);
    }
    auto parsed = device::ParseScript(source);
    // Checked before the device is made, so a script with a syntax error never starts one.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "handheld: %s: %s\n", options.script.c_str(), parsed.error.c_str());
        return 2;
    }
    device::Handheld handheld(options.handheld);
    // A registry load report is only a warning: it is printed and the run goes on.
    if (const std::string& report = handheld.device().registry().LoadReport(); !report.empty()) {
        std::fprintf(stderr, "handheld: %s\n", report.c_str());
    }
    const device::StartResult start = handheld.Start();
    if (start.outcome == device::StartOutcome::NotesFailed) {
        std::fprintf(stderr, "handheld: %s\n", start.message.c_str());
        return 1;
    }
    // Unlike NotesFailed, this does not end the run; the script goes on after the message.
    if (start.outcome == device::StartOutcome::InputMethodFailed) {
        std::fprintf(stderr, "handheld: %s\n", start.message.c_str());
    }
    device::ScriptRunner runner(handheld, std::cout, std::cerr);
    // Reference screenshots sit beside the script; QUILLET_RECORD_SHOTS=1
    // writes them anew.
    std::filesystem::path scriptFolder = options.script == "-"
                                             ? std::filesystem::current_path()
                                             : std::filesystem::absolute(options.script).parent_path();
    const char* record = std::getenv("QUILLET_RECORD_SHOTS");
    // Only the exact value 1 records; unset, empty or "true" does not. The null test must come
    // first, as a std::string cannot be built from a null pointer.
    runner.SetReferenceFolder(scriptFolder / "reference", record && std::string(record) == "1");
    return runner.Run(parsed.commands);
}

} // namespace

// A refused command line prints the usage after any message from the parser and returns 2.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage(stderr);
        return 2;
    }
    // Tested before headless, so a script runs the same way with or without --headless.
    if (!options.script.empty()) {
        return RunScript(options);
    }
    // Reached only without a script, when a headless device would have nothing to drive it.
    if (options.headless) {
        std::fprintf(stderr, "handheld: --headless needs --script\n");
        return 2;
    }
    return device::RunInteractive(options.handheld, options.window);
}
