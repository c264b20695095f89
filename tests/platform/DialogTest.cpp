// A program that runs a modal dialog keeps its module until the dialog
// ends; the dialog is initialised before it is shown.
#include "platform/Dialog.h"

#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Starts as true so that the false expected later can only come from OnInitDialog having run.
bool g_visibleAtInit = true;
// Borrowed pointer. The dialog itself is handed to RunModal, so this may be used only until the
// dialog ends.
Dialog* g_dialog = nullptr;

class ProbeDialog : public Dialog {
  protected:
    bool OnInitDialog() override {
        g_visibleAtInit = Device::Current().windows().IsVisible(Handle());
        return true;
    }
};

// The address is taken before the move empties the unique_ptr. The exit code tells the outcomes
// apart: 5 if RunModal succeeded, 9 if it refused.
int DialogProgram(const char16_t*) {
    auto dialog = std::make_unique<ProbeDialog>();
    g_dialog = dialog.get();
    bool run = Device::Current().shell().RunModal(std::move(dialog), u"Probe", {0, 0, 100, 100});
    return run ? 5 : 9;
}

TEST(Dialog, TheProgramRunsUntilItsDialogEnds) {
    Device device;
    device.MakeCurrent();
    Shell& shell = device.shell();
    shell.RegisterProgram(u"\\probe.exe", &DialogProgram);
    ASSERT_TRUE(shell.Execute(u"\\probe.exe", u"", 0));
    ASSERT_TRUE(device.loop().RunUntilIdle());
    EXPECT_FALSE(g_visibleAtInit);
    WindowHandle window = device.windows().FindWindow(u"Probe");
    ASSERT_NE(window, kNoWindow);
    EXPECT_TRUE(device.windows().IsVisible(window));
    EXPECT_EQ(device.windows().GetFocus(), window);
    // An execution without an exit code is one whose program has not returned yet.
    EXPECT_FALSE(shell.Executions()[0].exitCode) << "still running";
    // Loading adds a reference of the test's own: 2 is the running program plus this one. Once the
    // program has ended 1 is left, which Free gives back.
    ModuleHandle probe = device.modules().Load(u"\\probe.exe");
    EXPECT_EQ(device.modules().LoadCount(probe), 2);

    g_dialog->EndDialog(1);
    EXPECT_FALSE(device.windows().Exists(window));
    // The window is gone as soon as EndDialog returns, but the loop has to run before the exit
    // code and the module count are read.
    ASSERT_TRUE(device.loop().RunUntilIdle());
    EXPECT_EQ(shell.Executions()[0].exitCode, 5);
    EXPECT_EQ(device.modules().LoadCount(probe), 1);
    device.modules().Free(probe);
    // Outside an entry point there is no program to run a dialog.
    EXPECT_FALSE(shell.RunModal(std::make_unique<ProbeDialog>(), u"Stray", {0, 0, 10, 10}));
}

TEST(Dialog, OnlyFullScreenDialogsWithoutMenuBarAreInitialised) {
    Device device;
    device.MakeCurrent();
    CreateInfo info;
    info.style = style::Popup | style::Visible;
    info.procedure = &DefaultWindowProc;
    WindowHandle window = device.windows().Create(info);
    Shell& shell = device.shell();
    // The mask announces that flags are given, and the flag value 0x1 alone is refused. The
    // refusal must leave the window unmarked, which the next line checks.
    EXPECT_FALSE(shell.InitDialog(window, dialog_init::MaskFlags, 0x1));
    EXPECT_FALSE(shell.IsFullScreenDialog(window));
    EXPECT_TRUE(shell.InitDialog(window, dialog_init::MaskFlags, dialog_init::FullScreenNoMenuBar));
    EXPECT_TRUE(shell.IsFullScreenDialog(window));
    EXPECT_EQ(shell.FindMenuBar(window), kNoWindow);
    // Wait cursor calls are counted: after two shows, the first hide leaves it visible and the
    // second removes it.
    shell.ShowWaitCursor(true);
    shell.ShowWaitCursor(true);
    shell.ShowWaitCursor(false);
    EXPECT_TRUE(shell.IsWaitCursorShown());
    shell.ShowWaitCursor(false);
    EXPECT_FALSE(shell.IsWaitCursorShown());
}

} // namespace
} // namespace platform
