// TarnEngine as the full-screen keyboard uses it: loaded from its file by
// name, its two exports called without arguments while an edit control of
// another program has the focus.
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/EditControl.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/WindowManager.h"

#include <gtest/gtest.h>

namespace {

using platform::Text;
using platform::WindowHandle;

using BridgeEntry = int32_t (*)();

// Global because a window procedure is a plain function with no access to the fixture. The
// fixture's constructor sets it back to zero for each test.
int g_otherMessages = 0;

// Answers the User message with 77 so that a test can tell whether this procedure is still the one
// that handles the window's messages. Everything else goes to the default handling.
platform::LResult ProgramProcedure(WindowHandle window, uint32_t message, platform::WParam wParam,
                                   platform::LParam lParam) {
    if (message == platform::msg::User) {
        ++g_otherMessages;
        return 77;
    }
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

// Sets up the situation the library expects: a program window in front, its edit control holding
// the focus, and the library loaded from the device's own files.
class TextBridgeTest : public ::testing::Test {
  public:
    TextBridgeTest(const TextBridgeTest&) = delete;
    TextBridgeTest& operator=(const TextBridgeTest&) = delete;

  protected:
    // The device is made current before windows are created, and the library file is imported
    // before it is loaded by name. Focus goes to the edit control last, once its parent exists.
    TextBridgeTest() {
        device_.MakeCurrent();
        g_otherMessages = 0;
        EXPECT_TRUE(device_.files().ImportHostFile(TARN_ENGINE_LIBRARY, u"\\windows\\TarnEngine.dll"));
        platform::CreateInfo info;
        info.windowName = u"Program";
        info.style = platform::style::Popup | platform::style::Visible;
        info.rect = {0, 0, 240, 200};
        info.procedure = &ProgramProcedure;
        program_ = windows_.Create(info);
        platform::CreateInfo editInfo;
        editInfo.className = platform::EditControl::kClassName;
        editInfo.style = platform::style::Child | platform::style::Visible | platform::style::EditMultiLine;
        editInfo.rect = {0, 20, 240, 200};
        editInfo.parent = program_;
        edit_ = windows_.Create(editInfo);
        windows_.SetFocus(edit_);
        module_ = device_.modules().Load(u"TarnEngine.dll");
    }
    // The body of a destructor runs before the members are destroyed, so the device that holds the
    // module is still there when it is freed.
    ~TextBridgeTest() override { device_.modules().Free(module_); }

    // An absent export fails the test and is not called. The -1 returned then would pass a check
    // for "not zero", so the expectation here is what reports the failure.
    int32_t Call(const char* name) {
        auto entry = reinterpret_cast<BridgeEntry>(device_.modules().Symbol(module_, name));
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry() : -1;
    }
    // The text is set before the selection, because the positions refer to the new text. Equal
    // positions select nothing and only place the caret.
    void SetEditText(const char16_t* text, intptr_t start, intptr_t end) {
        windows_.SetWindowText(edit_, text);
        windows_.Send(edit_, platform::msg::EM_SETSEL, static_cast<platform::WParam>(start), end);
    }

    platform::Device device_;
    // Has to stay below device_: members are initialised in the order of their declaration, and
    // this reference is taken from the device.
    platform::WindowManager& windows_ = device_.windows();
    WindowHandle program_ = 0;
    WindowHandle edit_ = 0;
    platform::ModuleHandle module_ = 0;
};

TEST_F(TextBridgeTest, TheLibraryLoadsByNameAndExportsExactlyItsTwoFunctions) {
    ASSERT_NE(module_, 0u) << device_.modules().ErrorText();
    EXPECT_NE(device_.modules().Symbol(module_, "SendText"), nullptr);
    EXPECT_NE(device_.modules().Symbol(module_, "GetSelText"), nullptr);
    // The C++ names of the same two functions must stay hidden, so that callers can find them only
    // under their plain names.
    EXPECT_EQ(device_.modules().Symbol(module_, "_ZN11tarn_engine8SendTextEv"), nullptr);
    EXPECT_EQ(device_.modules().Symbol(module_, "_ZN11tarn_engine10GetSelTextEv"), nullptr);
}

TEST_F(TextBridgeTest, ASelectionIsCopiedToTheClipboard) {
    ASSERT_EQ(windows_.GetForegroundWindow(), program_);
    SetEditText(u"xabcx", 1, 4);
    // Kept for the comparison after the call: the library has to leave the program's window with
    // the procedure it had.
    platform::WindowProc own = windows_.GetWindowProc(program_);
    EXPECT_NE(Call("GetSelText"), 0);
    EXPECT_EQ(device_.clipboard().GetText(), Text(u"abc"));
    EXPECT_EQ(windows_.GetWindowProc(program_), own);
    EXPECT_EQ(windows_.Send(program_, platform::msg::User, 0, 0), 77);
    // Exactly one, from the line above, so GetSelText itself sent no User message to the program's
    // window.
    EXPECT_EQ(g_otherMessages, 1);
}

TEST_F(TextBridgeTest, NoSelectionCopiesNothing) {
    ASSERT_TRUE(device_.clipboard().SetText(u"before"));
    SetEditText(u"abc", 2, 2);
    EXPECT_EQ(Call("GetSelText"), 0);
    EXPECT_EQ(device_.clipboard().GetText(), Text(u"before"));
    // A focused window that knows no EM_GETSEL leaves the positions at -1.
    windows_.SetFocus(program_);
    // The edit control has a selection again but not the focus, so this shows that the focused
    // window is the one asked.
    SetEditText(u"abc", 0, 3);
    EXPECT_EQ(Call("GetSelText"), 0);
    EXPECT_EQ(device_.clipboard().GetText(), Text(u"before"));
    // The flag of an earlier copy does not stay.
    windows_.SetFocus(edit_);
    // Succeeds with the selection made above, so that the zero after the focus is taken away
    // cannot be left over from a call that had failed anyway.
    EXPECT_NE(Call("GetSelText"), 0);
    windows_.SetFocus(platform::kNoWindow);
    EXPECT_EQ(Call("GetSelText"), 0);
}

TEST_F(TextBridgeTest, SendTextPastesIntoTheFocusedControlAndWaits) {
    // The caret stands between the two spaces, so the pasted text lands there and both spaces
    // remain around it.
    SetEditText(u"one  three", 4, 4);
    ASSERT_TRUE(device_.clipboard().SetText(u"two\r"));
    uint64_t before = device_.clock().Now();
    platform::WindowProc own = windows_.GetWindowProc(program_);
    EXPECT_EQ(Call("SendText"), 1);
    EXPECT_EQ(windows_.GetWindowText(edit_), Text(u"one two\r three"));
    // The wait is measured on the device's own clock and is exactly 400, so a change to the pauses
    // in SendText has to be made here as well.
    EXPECT_EQ(device_.clock().Now() - before, 400u);
    EXPECT_EQ(windows_.GetWindowProc(program_), own);
}

TEST_F(TextBridgeTest, WithoutAForegroundWindowNothingHappens) {
    SetEditText(u"abc", 0, 3);
    // Hiding the program leaves no foreground window, although the edit control still has its text
    // and selection.
    windows_.Show(program_, platform::show::Hide);
    ASSERT_EQ(windows_.GetForegroundWindow(), platform::kNoWindow);
    ASSERT_TRUE(device_.clipboard().SetText(u"keep"));
    EXPECT_EQ(Call("GetSelText"), 0);
    // SendText returns 1 even when nothing is pasted, so its result does not tell a caller whether
    // the text arrived.
    EXPECT_EQ(Call("SendText"), 1);
    EXPECT_EQ(device_.clipboard().GetText(), Text(u"keep"));
    EXPECT_EQ(windows_.GetWindowText(edit_), Text(u"abc"));
}

} // namespace
