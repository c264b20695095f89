/*
 * Runs a table of small scripts, each on a newly started device, and compares exit code, output
 * and errors exactly. Two further tests keep the table and the documentation complete: one looks
 * for a case for each entry of ScriptVerbs(), the other looks for the list from ScriptVerbList()
 * in the README. A new verb therefore needs both a case in the table and a line in the README
 * before these tests pass.
 */
#include "device/Handheld.h"
#include "device/ScriptRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace device;

namespace {

struct VerbCase {
    const char* script;
    int code;
    const char* out;
    const char* errors;
};

// Each verb of the language, run on a device with the package installed
// where it needs one, with the exact output of the run.
const VerbCase kCases[] = {
    {"install\nexpect file \"\\windows\\Quillet.dll\"", 0, "", ""},
    {"install\nuninstall\nexpect nofile \"\\windows\\Quillet.dll\"", 0, "", ""},
    {"install\nboot\nsip tap 38 40\nprint text", 0, "\"a\"\n", ""},
    {"run \\windows\\missing.exe", 1, "", "line 1: cannot start \\windows\\missing.exe\n"},
    {"install\ndelete \"\\Windows\\StartUp\\Ambit.exe\"\nexpect nofile \"\\Windows\\StartUp\\Ambit.exe\"", 0,
     "", ""},
    {"install\nboot\nsip hide\nprint windows\nsip show\nprint windows", 0,
     " \"Notes\" id=0 (0,0)-(240,320)\n  EDIT \"\" id=1 (0,20)-(240,320)\n"
     "SipHostWindow \"SipWindow\" id=0 (0,240)-(240,320) hidden\n"
     "  QuilletSipWindow \"QuilletWnd\" id=428082433 (0,240)-(240,320) hidden\n"
     "     \"\" id=4370 (0,240)-(240,320) hidden\n"
     " \"Notes\" id=0 (0,0)-(240,240)\n  EDIT \"\" id=1 (0,20)-(240,240)\n"
     "SipHostWindow \"SipWindow\" id=0 (0,240)-(240,320)\n"
     "  QuilletSipWindow \"QuilletWnd\" id=428082433 (0,240)-(240,320)\n"
     "     \"\" id=4370 (0,240)-(240,320)\n",
     ""},
    {"install\nsip select {C915FE81-24C0-11d2-93F7-204C4F4F5020}\nsip tap 38 40\nprint text", 0, "\"a\"\n",
     ""},
    // A stroke to the right is a space.
    {"install\nboot\nsip down 38 40\nsip move 60 40\nsip up 60 40\nprint log", 0,
     "SendCharEvents vk=0x20 flags=0x0 count=1 shift=0x80 char=U+0020\n"
     "SendCharEvents vk=0x20 flags=0x40 count=1 shift=0x10000 char=U+0020\n",
     ""},
    {"dbltap 10 40\ntap 10 40\ndown 10 40\nmove 12 40\nup 12 40\nprint text", 0, "\"\"\n", ""},
    // The space bar held for a second repeats.
    {"install\nboot\nsip down 133 72\nwait 1000\nsip up 133 72\nprint text", 0, "\"    \"\n", ""},
    {"type ab\nkey Left\nkey Backspace\nprint text", 0, "\"b\"\n", ""},
    {"type \"x\\\"y\\u00e9\"\nprint text\nexpect text \"x\\\"y\\u00e9\"", 0, "\"x\\\"y\xC3\xA9\"\n", ""},
    {"answer no\ninstall\nuninstall\nprint boxes", 0,
     "Installation | Do you want to map Quillet to a hardware button? | 7\n", ""},
    {"rotate\nprint windows", 0, " \"Notes\" id=0 (0,0)-(320,160)\n  EDIT \"\" id=1 (0,20)-(320,160)\n", ""},
    {"clipboard \"a\\nb\"\nprint clipboard\nclipboard busy\nprint clipboard\nclipboard x\nclipboard "
     "free\nprint "
     "clipboard",
     1, "\"a\\nb\"\n(unavailable)\n", "line 5: the clipboard is busy\n"},
    {"shot reference/screen.png\nexpect shot screen.png\nexpect shot nosuch.png", 1, "",
     "line 3: there is no reference screenshot {work}/reference/nosuch.png\n"},
    {"install\nboot\nrun \"\\Norvane Keyboard\\preferences.exe\" KeySoundOn=1\nsip tap 38 40\nprint "
     "sounds\nexpect sound "
     "\"\\\\norvane keyboard\\\\sounds\\\\SOUND 01.WAV\"",
     0, "\\Norvane Keyboard\\Sounds\\sound 01.wav\n", ""},
    {"install\nboot\nsip tap 38 40\nexpect log \"SendCharEvents vk=0x41 flags=0x80 count=1 shift=0x80 "
     "char=U+0061\"\nclear log\nprint log\nexpect log \"x\"",
     1, "", "line 7: no callback call \"x\" in the log (0 calls)\n"},
    {"expect text \"y\"", 1, "", "line 1: expected the text \"y\" but Notes holds \"\"\n"},
    {"time 2005-03-01 10:00:00\ntime 1600-01-01 00:00:00", 1, "",
     "line 2: the device does not take the time 1600-01-01 00:00:00\n"},
    {"type one two\nselect 0 3\ntype X\nprint text\nclipboard \"c\"\nexpect clipboard \"c\"\nexpect "
     "clipboard "
     "\"d\"",
     1, "\"X two\"\n", "line 7: expected the clipboard to hold \"d\" but it holds \"c\"\n"},
    {"expect box \"Cannot load Quillet!\"", 1, "",
     "line 1: no message box \"Cannot load Quillet!\" was shown\n"},
};

// This only tells the device where the package comes from. Nothing is installed until a script
// says "install", so cases without it run on a bare device.
HandheldOptions InstalledPackage() {
    HandheldOptions options;
    options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    return options;
}

} // namespace

TEST(ScriptVerbs, EachVerbRunsWithItsExactOutput) {
    // The process id in the name lets test processes run side by side without sharing a folder.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("quillet-script-verbs-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since an old screenshot could
    // stand in for one that was not written.
    std::filesystem::remove_all(work);
    // "shot" makes no folders: the references' folder is there already.
    std::filesystem::create_directories(work / "reference");
    // Scripts name screenshots by relative path, so the process works inside the folder for the
    // length of the loop. The previous folder is put back before this one is removed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work);
    for (const VerbCase& c : kCases) {
        auto parsed = ParseScript(c.script);
        // The cases test running, not parsing, so a script that does not parse is a mistake in the
        // table and ends the test.
        ASSERT_EQ(parsed.error, "") << c.script;
        Handheld handheld(InstalledPackage());
        handheld.Start();
        std::ostringstream out;
        std::ostringstream errors;
        ScriptRunner runner(handheld, out, errors);
        // The same folder that "shot reference/screen.png" writes to: the screenshot becomes its
        // own reference, and "expect shot screen.png" then finds it by its bare name.
        runner.SetReferenceFolder(work / "reference", false);
        EXPECT_EQ(runner.Run(parsed.commands), c.code) << c.script << "\n" << errors.str();
        EXPECT_EQ(out.str(), c.out) << c.script;
        std::string expectedErrors = c.errors;
        // Most cases have no placeholder and are compared as they stand. The 6 is the length of
        // "{work}", and one occurrence is replaced.
        if (size_t at = expectedErrors.find("{work}"); at != std::string::npos) {
            expectedErrors.replace(at, 6, work.string());
        }
        EXPECT_EQ(errors.str(), expectedErrors) << c.script;
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work);
}

TEST(ScriptVerbs, EveryVerbHasItsCase) {
    // Coverage is judged by command kind, found by parsing the table's scripts again without
    // running them. Where several forms share a kind, one of them is enough.
    for (const ScriptVerb& verb : ScriptVerbs()) {
        bool covered = std::any_of(std::begin(kCases), std::end(kCases), [&](const VerbCase& c) {
            // Kept in a local so that begin() and end() below belong to the same list.
            auto commands = ParseScript(c.script).commands;
            return std::any_of(commands.begin(), commands.end(),
                               [&](const Command& command) { return command.kind == verb.kind; });
        });
        EXPECT_TRUE(covered) << verb.words;
    }
}

TEST(ScriptVerbs, TheReadmeListsEveryVerb) {
    std::ifstream in(QUILLET_SOURCE_DIR "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    // The list must appear in the README character for character, line breaks included. A README
    // that cannot be opened reads as empty text, so the search finds nothing, and the message
    // prints the block to paste in.
    EXPECT_NE(readme.str().find(ScriptVerbList()), std::string::npos) << "the README's list should be\n"
                                                                      << ScriptVerbList();
}
