// quillet-desktop: the keyboard on an X11 or Wayland desktop, typing into
// the program that has the focus (Wayland where WAYLAND_DISPLAY is set).
//
//   quillet-desktop [--x11|--wayland] [--scale N] [--top] [--vga] [--auto-show|--no-auto-show]
//                   [--root DIR] [--build DIR]
//                   [--data DIR] [--package FILE]
//   quillet-desktop --set NAME=VALUE... (hands settings to the running keyboard)
//   quillet-desktop --quit (ends the running keyboard; a second start shows or hides it)
//   quillet-desktop --get NAME...      (prints their values)
//   quillet-desktop --list-settings
//   quillet-desktop --autotext | --set-autotext FILE|- (the autotext list, or a new one)
//   quillet-desktop --list-languages (the languages the settings' Languages list takes)
//   quillet-desktop --preview SKIN FILE.png (a picture of the panel in that skin)
//   quillet-desktop --forget-words (deletes the words the suggestions learned)
#include "desktop/DesktopSession.h"
#include "desktop/StartOnLogin.h"
#include "device/ProgramOptions.h"
#include "program/Version.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Goes to stdout when asked for with --help, and to stderr after a command line that main refuses.
void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: quillet-desktop [--help] [--version] [--x11|--wayland] [--scale N] [--top] [--vga]\n"
                 "                       [--autostart] [--root DIR] [--build DIR] [--data DIR]\n"
                 "                       [--package FILE]\n"
                 "       quillet-desktop [--root DIR] --set NAME=VALUE...\n"
                 "       quillet-desktop [--root DIR] --get NAME...\n"
                 "       quillet-desktop [--root DIR] --list-settings\n"
                 "       quillet-desktop [--root DIR] --autotext | --set-autotext FILE|-\n"
                 "       quillet-desktop [--root DIR] --list-languages\n"
                 "       quillet-desktop --preview SKIN FILE.png\n"
                 "       quillet-desktop --quit\n"
                 "       quillet-desktop --forget-words\n"
                 "       quillet-desktop --start-on-login yes|no\n"
                 "Started while a keyboard runs, it shows or hides that one.\n");
}

// What the invocation does; at most one of them.
enum class Command {
    // Also stands for "no command yet" while the options are read, which is how ParseOptions
    // notices a second command.
    Run,
    Set,
    Get,
    ListSettings,
    Autotext,
    SetAutotext,
    ListLanguages,
    Preview,
    Quit,
    ForgetWords
};

// The command an option names; Run for any other option.
Command CommandNamed(const std::string& option) {
    // A command added here also belongs in the refusal text in ParseOptions, which spells the
    // names out.
    static constexpr std::pair<const char*, Command> kCommands[] = {
        {"--set", Command::Set},
        {"--get", Command::Get},
        {"--list-settings", Command::ListSettings},
        {"--autotext", Command::Autotext},
        {"--set-autotext", Command::SetAutotext},
        {"--list-languages", Command::ListLanguages},
        {"--preview", Command::Preview},
        {"--quit", Command::Quit},
        {"--forget-words", Command::ForgetWords},
    };
    for (const auto& [name, command] : kCommands) {
        if (option == name) {
            return command;
        }
    }
    return Command::Run;
}

// Reads the command line into `options` and `command`, which must come in as Command::Run. False
// makes main print the usage and end with 2. Some options do their work here and end the program
// at once (--help, --version, --start-on-login), so what follows them on the line is not looked
// at.
bool ParseOptions(int argc, char** argv, desktop::DesktopOptions& options, Command& command) {
    device::ProgramArguments arguments("quillet-desktop", argc, argv);
    device::DeviceFilesOptions files;
    // Set before the loop; done afterwards, it would overwrite what the shared options put into
    // `files`.
    files.package = device::InstalledSources();
    std::string option;
    while (arguments.Next(option)) {
        std::string text;
        // --set and --get take every argument after them.
        if (command == Command::Set) {
            // `--set A=1 B=2` becomes the one string "A=1 B=2". As this test comes first, even
            // `--root` after --set is taken for a setting, so such options have to stand before
            // it; KeyboardCommand::Run puts --root there.
            options.settings += (options.settings.empty() ? "" : " ") + option;
        } else if (command == Command::Get) {
            options.names.push_back(option);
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
            // strtod stops at the first character it cannot use, so "1.5x" leaves `end` at the x
            // and is refused. Empty text has to be tested by itself, because `end` then points at
            // the closing zero. The range is written as a negated "inside" so that "nan", for
            // which both comparisons are false, is refused too.
            if (text.empty() || *end != '\0' || !(options.scale >= 0.5 && options.scale <= 16)) {
                return arguments.Refuse("bad scale '" + text + "' (0.5 to 16)");
            }
        } else if (option == "--autostart") {
            // The session's autostart entry: nothing to do unless turned on.
            if (!desktop::StartsOnLogin()) {
                // Ends with success, as a choice not to start is no failure. When the choice is
                // on, the loop goes on and the keyboard starts as in a plain run.
                std::exit(0);
            }
        } else if (option == "--start-on-login") {
            if (!arguments.Value(text) || (text != "yes" && text != "no")) {
                return arguments.Refuse("--start-on-login takes yes or no");
            }
            // The choice is stored right here and main's switch is not reached. A failure to store
            // it ends with 1, apart from the 2 of a bad command line.
            if (!desktop::SetStartOnLogin(text == "yes")) {
                std::fprintf(stderr, "quillet-desktop: cannot keep the choice in %s\n",
                             desktop::StartOnLoginFile().c_str());
                std::exit(1);
            }
            std::exit(0);
        } else if (option == "--x11") {
            // With both --x11 and --wayland given, the later one counts.
            options.desktop = desktop::DesktopOptions::Desktop::X11;
        } else if (option == "--wayland") {
            options.desktop = desktop::DesktopOptions::Desktop::Wayland;
        } else if (option == "--top") {
            options.edge = desktop::Edge::Top;
        } else if (option == "--auto-show" || option == "--no-auto-show") {
            options.autoShow = option == "--auto-show";
        } else if (option == "--vga") {
            options.vga = true;
        } else if (const Command named = CommandNamed(option); named != Command::Run) {
            // `--quit --list-languages` is refused here, and so is the same command twice. After
            // --set or --get this line is not reached, since those two take the rest of the line
            // as their own.
            if (command != Command::Run) {
                return arguments.Refuse("one of --set, --get, --list-settings, --autotext, --set-autotext, "
                                        "--list-languages, --preview, --quit and --forget-words at a time");
            }
            command = named;
            if (command == Command::SetAutotext) {
                // The size is set first because the value is read straight into the element; main
                // then reads names[0] without checking the size.
                options.names.resize(1);
                if (!arguments.Value(options.names[0])) {
                    return false;
                }
            }
            if (command == Command::Preview) {
                // The skin first, then the picture's file, in the order main passes them on.
                options.names.resize(2);
                if (!arguments.Value(options.names[0]) || !arguments.Value(options.names[1])) {
                    return false;
                }
            }
        } else {
            return arguments.Refuse("unknown option '" + option + "'");
        }
    }
    // Checked after the loop, since a --set that ends the line has no further argument at which
    // the lack could be noticed.
    if (command == Command::Set && options.settings.empty()) {
        return arguments.Refuse("--set needs NAME=VALUE settings");
    }
    if (command == Command::Get && options.names.empty()) {
        return arguments.Refuse("--get needs setting names");
    }
    if (!device::FinishSharedOptions(arguments, files)) {
        return false;
    }
    // The folders are copied after FinishSharedOptions has had its turn with `files`. A root given
    // on the command line wins over the user's data folder.
    options.root = files.root.empty() ? device::UserDataFolder("quillet-desktop") : files.root;
    options.buildDir = files.package.buildDir;
    options.dataDir = files.package.dataDir;
    options.packageList = files.package.packageList;
    return true;
}

} // namespace

// Ends with 2 for a command line that cannot be read; otherwise the exit code is that of the
// function the command leads to. The settings window relies on these codes, as it takes 0 for
// success.
int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    Command command = Command::Run;
    if (!ParseOptions(argc, argv, options, command)) {
        Usage(stderr);
        return 2;
    }
    switch (command) {
    case Command::Set:
        return desktop::ApplyDesktopSettings(options);
    case Command::Get:
        return desktop::PrintDesktopSettings(options);
    case Command::ListSettings:
        return desktop::ListDesktopSettings(options);
    case Command::Autotext:
        return desktop::DesktopAutotext(options, "");
    case Command::SetAutotext:
        return desktop::DesktopAutotext(options, options.names[0]);
    case Command::ListLanguages:
        return desktop::ListDesktopLanguages(options);
    case Command::Preview:
        return desktop::WriteSkinPreview(options, options.names[0], options.names[1]);
    case Command::Quit:
        return desktop::QuitRunningKeyboard(options);
    case Command::ForgetWords:
        return desktop::ForgetLearnedWords();
    // The other cases return from the switch, so what stands after it belongs to a plain start.
    case Command::Run:
        break;
    }
    return desktop::RunDesktop(options);
}
