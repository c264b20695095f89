/*
 * Runs short scripts against a Handheld and checks three things: the exit code, the printed output
 * and the error text. A script goes through ParseScript, then a ScriptRunner carries out the
 * commands on a device the test has started, so later checks can read the device itself, such as
 * Notes' text or the clock. The device belongs to the test and outlives the runner, which lets
 * several scripts run one after another on the same state. Expected errors are compared with their
 * line number, because that is how a script's author finds the failing command.
 */
#include "device/ScriptRunner.h"

#include "device/Handheld.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/WindowManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace device;

namespace {

struct Run {
    int code;
    std::string out;
    std::string errors;
};

Run RunScriptText(Handheld& handheld, const std::string& source) {
    auto parsed = ParseScript(source);
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out;
    std::ostringstream errors;
    ScriptRunner runner(handheld, out, errors);
    int code = runner.Run(parsed.commands);
    return {code, out.str(), errors.str()};
}

// The package list path does not exist, so a script that says "install" fails with a known
// message; tests that need the package set up their own options.
HandheldOptions Options() {
    HandheldOptions options;
    options.package.packageList = "/nonexistent/package.list";
    return options;
}

} // namespace

TEST(ScriptRunner, TypingAndPrintingReachNotes) {
    Handheld handheld(Options());
    handheld.Start();
    // Return puts \r\n into the edit control, and "print text" writes it escaped and quoted, in
    // the same form "expect text" reads.
    auto run =
        RunScriptText(handheld, "type a\"b\nkey Return\ntype c\nprint text\nexpect text \"a\\\"b\\r\\nc\"\n");
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.out, "\"a\\\"b\\r\\nc\"\n");
}

TEST(ScriptRunner, FailuresNameTheirLineAndStopTheRun) {
    struct Case {
        const char* source;
        const char* error;
    };
    // The screen is 240 pixels wide, so x runs from 0 to 239 and 240 is the first column refused.
    const Case cases[] = {
        {"type x\nexpect text \"y\"\ntype z", "line 2: expected the text \"y\" but Notes holds \"x\"\n"},
        {"run \\windows\\missing.exe", "line 1: cannot start \\windows\\missing.exe\n"},
        {"install", "line 1: the package list /nonexistent/package.list is missing or not a regular file\n"},
        {R"(expect log "SendString \"x\"")",
         "line 1: no callback call \"SendString \"x\"\" in the log (0 calls)\n"},
        {"expect box \"Cannot load Quillet!\"",
         "line 1: no message box \"Cannot load Quillet!\" was shown\n"},
        {"sip select {00000000-0000-0000-0000-000000000001}",
         "line 1: the input method {00000000-0000-0000-0000-000000000001} is not registered\n"},
        {"sip select nonsense", "line 1: 'nonsense' is not a class identifier\n"},
        {"shot /etc/passwd/x.png",
         "line 1: cannot write /etc/passwd/x.png: there is no folder /etc/passwd\n"},
        {"tap -1 5", "line 1: the point -1 5 is off the screen\n"},
        {"dbltap 240 0", "line 1: the point 240 0 is off the screen\n"},
    };
    // A fresh device for each case keeps typed text and shown boxes from reaching the next one.
    for (const auto& c : cases) {
        Handheld handheld(Options());
        handheld.Start();
        auto run = RunScriptText(handheld, c.source);
        EXPECT_EQ(run.code, 1) << c.source;
        EXPECT_EQ(run.errors, c.error) << c.source;
        // Only the first case types z after its failing line; Notes must still hold just the x
        // typed before it.
        if (std::string(c.source).find("type z") != std::string::npos) {
            EXPECT_EQ(handheld.notes().Text(), u"x") << "the run goes on after a failure";
        }
    }
}

TEST(ScriptRunner, TimeSetsTheDeviceLocalTimeAndTheClockRunsOnFromIt) {
    Handheld handheld(Options());
    handheld.Start();
    // 2500 ms after 23:59:59 is 00:00:01.5 on the next day, so the date rolls over to 2 March and
    // the second reads 1.
    auto run = RunScriptText(handheld, "time 2005-03-01 23:59:59\nwait 2500\n");
    ASSERT_EQ(run.code, 0) << run.errors;
    const platform::CalendarTime now = handheld.device().clock().LocalTime();
    EXPECT_EQ(now.year, 2005);
    EXPECT_EQ(now.month, 3);
    EXPECT_EQ(now.day, 2);
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.second, 1);
    EXPECT_EQ(now.weekday, 3) << "2 March 2005 is a Wednesday";
    // A date the device's clock cannot hold fails the run at that line.
    run = RunScriptText(handheld, "time 1600-01-01 00:00:00\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors, "line 1: the device does not take the time 1600-01-01 00:00:00\n");
}

TEST(ScriptRunner, SelectMarksCharactersOfTheFocusedEditControl) {
    Handheld handheld(Options());
    handheld.Start();
    // Positions count characters from 0 and the end is exclusive: in "one two", 4 to 7 is "two",
    // which the typed 2 replaces.
    auto run =
        RunScriptText(handheld, "type one two\nselect 4 7\nclipboard \"\"\ntype 2\nexpect text \"one 2\"\n");
    EXPECT_EQ(run.code, 0) << run.errors;
    // The selection runs backwards too, and an edit control must have the focus.
    run = RunScriptText(handheld, "select 3 0\ntype X\nexpect text \"X 2\"\n");
    EXPECT_EQ(run.code, 0) << run.errors;
    // With the focus taken away there is no control to select in, so the command has to fail
    // instead of falling back to Notes.
    handheld.device().windows().SetFocus(platform::kNoWindow);
    run = RunScriptText(handheld, "select 0 1\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors, "line 1: no edit control has the focus\n");
}

// Pen points beyond the screen are refused before they reach the device,
// however large (the panel's origin added to them must not overflow), and
// a screenshot into a missing folder makes no host folders.
TEST(ScriptRunner, PenPointsOffTheScreenAndShotsIntoMissingFoldersFail) {
    HandheldOptions options;
    // The fixture list lets "install" succeed, so that the panel is there and the pen commands are
    // what fails.
    options.package.packageList = QUILLET_FIXTURE_DIR "/fixture.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    struct Case {
        const char* line;
        const char* error;
    };
    // "sip" points are relative to the panel. With its top at y 240, -300 would land at -60, above
    // the screen, and 2147483647 plus 240 no longer fits in 32 bits.
    const Case cases[] = {
        {"sip tap 0 2147483647", "line 3: the point 0 2147483647 is off the screen\n"},
        {"sip down -2147483648 0", "line 3: the point -2147483648 0 is off the screen\n"},
        {"sip move 0 -300", "line 3: the point 0 -300 is off the screen\n"},
        {"sip up 240 0", "line 3: the point 240 0 is off the screen\n"},
    };
    for (const auto& c : cases) {
        Handheld handheld(options);
        handheld.Start();
        auto run = RunScriptText(handheld,
                                 std::string("install\nsip select {7E57F1C5-0001-4000-8000-000000000001}\n") +
                                     c.line + "\n");
        EXPECT_EQ(run.code, 1) << c.line;
        EXPECT_EQ(run.errors, c.error) << c.line;
    }
    // The process id keeps the name apart from that of another run.
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / ("no-such-folder-" + std::to_string(::getpid()));
    Handheld handheld(options);
    auto run = RunScriptText(handheld, "shot " + (missing / "deeper" / "x.png").string() + "\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("there is no folder"), std::string::npos) << run.errors;
    // Checking the outermost folder is enough: "deeper" could not exist without it.
    EXPECT_FALSE(std::filesystem::exists(missing));
}
