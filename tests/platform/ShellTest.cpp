/*
 * Drives the shell of a simulated device: starting programs, resolving special folders, passing on
 * input-method requests and showing or hiding parts of the screen. The fixture gives each test a
 * new Device and works on the Shell inside it. Execute records a request and leaves the start
 * itself to the event loop, so a test must call RunUntilIdle before it looks for a program's
 * effects. A program that runs reports through a list of command lines shared by the whole file
 * and emptied before each test.
 */
#include "platform/Shell.h"

#include "platform/Com.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/ModuleLoader.h"
#include "platform/WindowManager.h"

#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// An entry point is a plain function pointer and cannot capture the fixture, so its calls are
// noted at namespace scope.
std::vector<Text> g_commandLines;

// Returns 3 so that a recorded exit code differs from both an empty and a zero one.
int RecordingProgram(const char16_t* commandLine) {
    g_commandLines.emplace_back(commandLine);
    return 3;
}

class ShellTest : public ::testing::Test {
  protected:
    ShellTest() { g_commandLines.clear(); }
    Device device;
    // Bound from the device, so it has to stay declared after it: members are initialised in
    // declaration order.
    Shell& shell = device.shell();
};

TEST_F(ShellTest, AProgramStartsAfterTheCurrentHandlerReturns) {
    shell.RegisterProgram(u"\\Windows\\ctlpnl.exe", &RecordingProgram);
    // The spelling differs from the registered path in case only. Lookup ignores that, while the
    // record keeps the caller's spelling.
    EXPECT_TRUE(shell.Execute(u"\\windows\\CTLPNL.EXE", u"cplmain.cpl,12", 0));
    EXPECT_TRUE(g_commandLines.empty());
    ASSERT_EQ(shell.Executions().size(), 1u);
    EXPECT_FALSE(shell.Executions()[0].exitCode);
    // The started program holds its module until it has run.
    ModuleHandle probe = device.modules().Load(u"\\windows\\ctlpnl.exe");
    // One load belongs to the waiting program and one to the probe, which is freed at once so that
    // it does not disturb the count.
    EXPECT_EQ(device.modules().LoadCount(probe), 2);
    device.modules().Free(probe);

    ASSERT_TRUE(device.loop().RunUntilIdle());
    // The entry point receives the parameters alone, without the program path in front.
    EXPECT_EQ(g_commandLines, std::vector<Text>{u"cplmain.cpl,12"});
    const ExecuteRecord& record = shell.Executions()[0];
    EXPECT_EQ(record.program, u"\\windows\\CTLPNL.EXE");
    EXPECT_EQ(record.parameters, u"cplmain.cpl,12");
    EXPECT_TRUE(record.started);
    EXPECT_EQ(record.exitCode, 3);
    // The module is released once the program has ended.
    ModuleHandle again = device.modules().Load(u"\\windows\\ctlpnl.exe");
    // Only the load made on the line above is left.
    EXPECT_EQ(device.modules().LoadCount(again), 1);
    device.modules().Free(again);
}

TEST_F(ShellTest, TheStartListenerIsToldJustBeforeTheEntryPointRuns) {
    shell.RegisterProgram(u"\\Windows\\First.exe", &RecordingProgram);
    shell.RegisterProgram(u"\\Windows\\Second.exe", &RecordingProgram);
    std::vector<std::pair<Text, size_t>> told;
    std::vector<size_t> commandLinesSeen;
    shell.SetStartListener([&](TextView program, size_t record) {
        told.emplace_back(Text(program), record);
        commandLinesSeen.push_back(g_commandLines.size());
        // The record is there and the program has not run yet.
        const ExecuteRecord* found = shell.Executions().Find(record);
        // A fatal assertion needs a function returning void, and here it leaves only the lambda,
        // not the test.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->program, program);
        EXPECT_FALSE(found->exitCode);
    });
    // The failed call still takes record 0, which is why the two programs that start are told as 1
    // and 2. The listener hears nothing of it.
    EXPECT_FALSE(shell.Execute(u"\\Windows\\Missing.exe", u"", 0));
    ASSERT_TRUE(shell.Execute(u"\\windows\\first.exe", u"a", 0));
    ASSERT_TRUE(shell.Execute(u"\\Windows\\Second.exe", u"b", 0));
    EXPECT_TRUE(told.empty()); // nothing runs inside Execute
    ASSERT_TRUE(device.loop().RunUntilIdle());

    const std::vector<std::pair<Text, size_t>> wanted{{u"\\windows\\first.exe", 1},
                                                      {u"\\Windows\\Second.exe", 2}};
    EXPECT_EQ(told, wanted);
    // No program had run at the first notice and one had at the second, so each notice comes
    // directly before its own program and not in a batch.
    EXPECT_EQ(commandLinesSeen, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(shell.Executions().Find(2)->exitCode, 3);
}

TEST_F(ShellTest, ProgramsThatCannotStartAreFailuresAndNothingRuns) {
    ASSERT_TRUE(device.files().CreateDirectory(u"\\Norvane Keyboard\\Plinth"));
    ASSERT_TRUE(device.files().WriteFile(u"\\Norvane Keyboard\\Plinth\\Plinth.exe", "not a program"));
    Dl_info info{};
    // std::cos is overloaded; the typed pointer picks the double version, whose address leads
    // dladdr to the library file holding it. That gives a real loadable module without a program
    // entry point.
    double (*cosine)(double) = &std::cos;
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    ASSERT_TRUE(
        device.files().ImportHostFile(std::filesystem::canonical(info.dli_fname), u"\\Windows\\NoEntry.exe"));
    device.modules().RegisterBuiltIn(u"\\Windows\\Other.exe",
                                     {{"main", reinterpret_cast<void*>(&RecordingProgram)}});

    // In order: a missing file, a file that is no module, a module without an entry point, a
    // built-in exporting only another name, a path climbing above the root, an empty path and an
    // overlong one.
    const Text programs[] = {u"\\Norvane Keyboard\\preferences.exe",
                             u"\\Norvane Keyboard\\Plinth\\Plinth.exe",
                             u"\\Windows\\NoEntry.exe",
                             u"\\Windows\\Other.exe",
                             u"\\..\\x.exe",
                             u"",
                             Text(300, u'p')};
    for (const Text& program : programs) {
        EXPECT_FALSE(shell.Execute(program, u"", execute_mask::NoCloseProcess | execute_mask::FlagNoUi))
            << ToUtf8(program);
    }
    shell.RegisterProgram(u"\\Windows\\Fine.exe", &RecordingProgram);
    // The program itself could start; one character over the parameter limit is what makes the
    // call fail.
    EXPECT_FALSE(shell.Execute(u"\\Windows\\Fine.exe", Text(Shell::kMaxParametersLength + 1, u'x'), 0));
    ASSERT_TRUE(device.loop().RunUntilIdle());
    EXPECT_TRUE(g_commandLines.empty());
    // Refused calls are recorded too: seven programs and the overlong parameters give eight
    // records.
    ASSERT_EQ(shell.Executions().size(), std::size(programs) + 1);
    EXPECT_EQ(shell.Executions()[0].mask, 0x440u);
    for (const ExecuteRecord& record : shell.Executions()) {
        EXPECT_FALSE(record.started);
        EXPECT_FALSE(record.exitCode);
    }
}

TEST_F(ShellTest, SpecialFoldersAreMadeOnlyWhenAsked) {
    // With false the path is only named, so the folder must still be absent on the next line.
    EXPECT_EQ(shell.SpecialFolderPath(SpecialFolder::StartUp, false), u"\\Windows\\StartUp");
    EXPECT_FALSE(device.files().IsDirectory(u"\\windows\\startup"));
    EXPECT_EQ(shell.SpecialFolderPath(SpecialFolder::StartUp, true), u"\\Windows\\StartUp");
    EXPECT_TRUE(device.files().IsDirectory(u"\\windows\\startup"));
    EXPECT_EQ(shell.SpecialFolderPath(SpecialFolder::Windows, false), u"\\Windows");
    EXPECT_EQ(shell.SpecialFolderPath(SpecialFolder::MyDocuments, true), u"\\My Documents");
    EXPECT_TRUE(device.files().IsDirectory(u"\\My Documents"));
    // A file in the way of the folder.
    ASSERT_TRUE(device.files().RemoveDirectory(u"\\My Documents"));
    ASSERT_TRUE(device.files().WriteFile(u"\\My Documents", "x"));
    // A folder cannot be made where a file has its name, so the result is empty instead of a path.
    EXPECT_FALSE(shell.SpecialFolderPath(SpecialFolder::MyDocuments, true));
}

TEST_F(ShellTest, TheSipCallGoesToTheInstalledHandler) {
    constexpr Guid kQuillet = Guid::Parse(u"{C915FE81-24C0-11d2-93F7-204C4F4F5020}").value();
    Guid asked = kQuillet;
    EXPECT_FALSE(shell.SipInfo(sip_action::SetCurrentInputMethod, 0, &asked, 0)); // no handler yet

    std::vector<Guid> selected;
    shell.SetSipHandler([&](const Guid& inputMethod) {
        selected.push_back(inputMethod);
        return inputMethod == kQuillet;
    });
    EXPECT_TRUE(shell.SipInfo(sip_action::SetCurrentInputMethod, 0, &asked, 0));
    Guid other = kIUnknownId;
    EXPECT_FALSE(shell.SipInfo(sip_action::SetCurrentInputMethod, 0, &other, 0));
    // Without an id the handler is not asked, and neither is it for the action below. Both calls
    // are still recorded, so five calls leave only two entries in selected.
    EXPECT_FALSE(shell.SipInfo(sip_action::SetCurrentInputMethod, 0, nullptr, 0));
    EXPECT_FALSE(shell.SipInfo(225, 0, &asked, 0));
    EXPECT_EQ(selected, (std::vector<Guid>{kQuillet, kIUnknownId}));

    ASSERT_EQ(shell.SipCalls().size(), 5u);
    EXPECT_EQ(shell.SipCalls()[1].inputMethod, kQuillet);
    EXPECT_TRUE(shell.SipCalls()[1].result);
    EXPECT_FALSE(shell.SipCalls()[3].inputMethod);
    EXPECT_EQ(shell.SipCalls()[4].action, 225u);
}

LResult PlainProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    return DefaultWindowProc(window, message, wParam, lParam);
}

TEST_F(ShellTest, FullScreenCallsShowAndHideTheShellParts) {
    CreateInfo info;
    info.windowName = u"Plinth";
    info.rect = {0, 0, 240, 320};
    info.procedure = &PlainProc;
    WindowHandle window = device.windows().Create(info);
    ASSERT_NE(window, kNoWindow);

    EXPECT_TRUE(shell.FullScreen(window, full_screen::HideTaskBar | full_screen::HideSipButton));
    EXPECT_FALSE(shell.IsTaskBarVisible());
    EXPECT_FALSE(shell.IsSipButtonVisible());
    // Parts not named in the flags keep their state.
    EXPECT_TRUE(shell.IsStartIconVisible());
    // One call may hide one part and show another; asking for both on the same part is refused
    // below.
    EXPECT_TRUE(shell.FullScreen(window, full_screen::HideStartIcon | full_screen::ShowTaskBar));
    EXPECT_TRUE(shell.IsTaskBarVisible());
    EXPECT_FALSE(shell.IsStartIconVisible());

    EXPECT_FALSE(shell.FullScreen(window, full_screen::ShowSipButton | full_screen::HideSipButton));
    EXPECT_FALSE(shell.FullScreen(window, 0x40));
    EXPECT_FALSE(shell.FullScreen(kNoWindow, full_screen::ShowSipButton));
    device.windows().Destroy(window);
    // A destroyed window's handle is refused just like no window at all.
    EXPECT_FALSE(shell.FullScreen(window, full_screen::ShowSipButton));
    // The button was hidden by the first call, so the refused calls have changed nothing.
    EXPECT_FALSE(shell.IsSipButtonVisible());
}

} // namespace
} // namespace platform
