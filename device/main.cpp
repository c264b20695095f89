// handheld: runs one device, in a desktop window or headless with a script.
//
//   handheld [--screen WxH] [--dpi N] [--root DIR] [--headless]
//            [--script FILE|-] [--scale N] [--sdl] [--build DIR] [--data DIR] [--package FILE]
#include "device/Handheld.h"
#include "device/InteractiveSession.h"
#include "device/Script.h"
#include "device/ScriptRunner.h"
#include "platform/HostFile.h"
#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#ifndef QUILLET_BUILD_DIR
// Used when the build defines no folder of its own: the path is then relative to the working
// directory, and --build replaces it at run time.
#define QUILLET_BUILD_DIR "."
#endif
#ifndef QUILLET_SOURCE_DIR
#define QUILLET_SOURCE_DIR "."
#endif

namespace {

// Filled by ParseOptions and read-only afterwards. An empty `script` selects the interactive
// session, and "-" means that the script comes from standard input.
struct Options {
    device::HandheldOptions handheld;
    bool headless = false;
    std::string script;
    device::WindowOptions window;
};

void Usage(std::FILE* to) {
    std::fprintf(to, "usage: handheld [--screen WxH] [--dpi N] [--root DIR] [--headless] [--script FILE|-]\n"
                     "                [--scale N] [--sdl] [--build DIR] [--data DIR] [--package FILE]\n"
                     "screens: 240x320 (default), 480x640, 320x240, 640x480, 240x240, 480x480\n");
}

// Accepts only the sizes in the table, in either orientation listed there. The outputs are written
// only on a match, so a refused text leaves the earlier size in place.
bool ParseScreen(const std::string& text, int32_t& width, int32_t& height) {
    static const std::pair<int, int> kScreens[] = {{240, 320}, {480, 640}, {320, 240},
                                                   {640, 480}, {240, 240}, {480, 480}};
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    // The last %c is there to catch trailing text, so exactly three conversions must succeed:
    // "240x320" gives 3, "240x" gives 2 and "240x320p" gives 4.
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

// Reads a whole decimal number between `low` and `high`, both included, and leaves `value` alone
// on failure.
bool ParseInt(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    // An empty text needs its own test, because strtol then stops at the terminator as it does
    // after a good number. "96x" stops at the x and is refused. A number too large for long comes
    // back as LONG_MAX, which is beyond the limits that the callers pass.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Gives each screen size its own folder, so a 480x640 device uses "device-480x640" and does not
// share state with a 240x320 one. An environment variable that is set but empty counts as unset.
std::filesystem::path DefaultRoot(const device::HandheldOptions& options) {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "quillet-handheld" /
           ("device-" + std::to_string(options.width) + "x" + std::to_string(options.height));
}

// Handles the arguments from left to right, so a repeated option takes its last value. Choices
// that depend on several options wait until the loop has ended. On failure the reason is already
// printed, and main adds the usage text.
bool ParseOptions(int argc, char** argv, Options& options) {
    bool rootGiven = false;
    std::string packageList;
    auto& handheld = options.handheld;
    handheld.package.buildDir = QUILLET_BUILD_DIR;
    handheld.package.dataDir = std::filesystem::path(QUILLET_SOURCE_DIR) / "data";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so that the loop
        // does not read it as an option. The value may itself start with dashes: "--root
        // --headless" names a folder called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "handheld: %s needs a value\n", option.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--help" || option == "-h") {
            // Help ends the program at once, so arguments after it are not checked.
            Usage(stdout);
            std::exit(0);
        } else if (option == "--screen") {
            if (!value(text) || !ParseScreen(text, handheld.width, handheld.height)) {
                std::fprintf(stderr, "handheld: unsupported screen '%s'\n", text.c_str());
                return false;
            }
        } else if (option == "--dpi") {
            if (!value(text) || !ParseInt(text, 48, 384, handheld.dpi)) {
                std::fprintf(stderr, "handheld: bad dpi '%s'\n", text.c_str());
                return false;
            }
        } else if (option == "--scale") {
            if (!value(text) || !ParseInt(text, 1, 8, options.window.scale)) {
                std::fprintf(stderr, "handheld: bad scale '%s'\n", text.c_str());
                return false;
            }
        } else if (option == "--sdl") {
            options.window.sdl = true;
        } else if (option == "--root") {
            if (!value(text)) {
                return false;
            }
            handheld.root = text;
            rootGiven = true;
        } else if (option == "--script") {
            if (!value(options.script)) {
                return false;
            }
        } else if (option == "--build") {
            if (!value(text)) {
                return false;
            }
            handheld.package.buildDir = text;
        } else if (option == "--package") {
            if (!value(packageList)) {
                return false;
            }
        } else if (option == "--data") {
            if (!value(text)) {
                return false;
            }
            handheld.package.dataDir = text;
        } else {
            std::fprintf(stderr, "handheld: unknown option '%s'\n", option.c_str());
            return false;
        }
    }
    // Settled after the loop so that --data counts wherever it stands on the command line. An
    // explicit --package wins over the list in the data folder.
    handheld.package.packageList =
        packageList.empty() ? handheld.package.dataDir / "package.list" : std::filesystem::path(packageList);
    std::error_code error;
    // Only a list named by the user is checked here, not the default one. With the error_code
    // overload a failed lookup returns false instead of throwing, and so ends in the same message.
    if (!packageList.empty() && !std::filesystem::is_regular_file(packageList, error)) {
        std::fprintf(stderr, "handheld: the package list %s is missing or not a regular file\n",
                     packageList.c_str());
        return false;
    }
    // The lasting folder under the user's data directory is for interactive runs. A scripted run
    // without --root keeps the root that HandheldOptions starts with. DefaultRoot reads the screen
    // size, so it must come after the options are parsed.
    if (!rootGiven && options.script.empty()) {
        handheld.root = DefaultRoot(handheld);
    }
    return true;
}

// Scripts are short; a larger file is not a script.
constexpr uint64_t kMaxScriptSize = 16 << 20;

// Returns 2 when the script cannot be read or parsed, 1 when the device's start fails with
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
    // The whole script is parsed before the device is built, so a syntax error in the last line
    // still stops the run before any command has acted.
    auto parsed = device::ParseScript(source);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "handheld: %s: %s\n", options.script.c_str(), parsed.error.c_str());
        return 2;
    }
    device::Handheld handheld(options.handheld);
    // A registry load report is a warning only: it goes to standard error and the run goes on.
    if (const std::string& report = handheld.device().registry().LoadReport(); !report.empty()) {
        std::fprintf(stderr, "handheld: %s\n", report.c_str());
    }
    const device::StartResult start = handheld.Start();
    if (start.outcome == device::StartOutcome::NotesFailed) {
        std::fprintf(stderr, "handheld: %s\n", start.message.c_str());
        return 1;
    }
    // Unlike NotesFailed, this outcome leaves a device that the script can still drive, so it is
    // reported and the commands run.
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
    // Only the exact value "1" turns recording on; the null test comes first because getenv
    // returns null for an unset variable. A script from standard input has no folder, so its
    // references belong to the working directory.
    runner.SetReferenceFolder(scriptFolder / "reference", record && std::string(record) == "1");
    return runner.Run(parsed.commands);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage(stderr);
        return 2;
    }
    // A script decides the mode by itself, with or without --headless. The flag matters only when
    // no script is given, where it is refused instead of opening a window.
    if (!options.script.empty()) {
        return RunScript(options);
    }
    if (options.headless) {
        std::fprintf(stderr, "handheld: --headless needs --script\n");
        return 2;
    }
    return device::RunInteractive(options.handheld, options.window);
}
