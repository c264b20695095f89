/*
 * Checks the rules by which windows are created, addressed, stacked, focused and destroyed. Tests
 * build small window trees whose messages go to a Recorder, and its react hook lets a test act
 * from inside a message, for instance to destroy a window that is still handling one. Direct calls
 * such as Send, SetFocus and Move are checked at once, while injected input is checked after the
 * loop has run. Many tests clear the log after building the tree, so that creation messages do not
 * mix with the ones they compare.
 */
#include "platform/EventLoop.h"
#include "tests/platform/RecordingWindow.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::test_support;

class WindowTest : public DeviceTest {};

// A second procedure that can be told apart by its answer to one message. It hands the others to
// the recording procedure, so the window keeps behaving as before while this one is installed.
LResult AnswerSeven(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    return message == msg::User ? 7 : RecordingProcedure(window, message, wParam, lParam);
}

TEST_F(WindowTest, CreateSendsCreateWithWhatTheWindowIsMadeFrom) {
    const CreateInfo* seen = nullptr;
    Rect seenRect;
    recorder.react = [&](WindowHandle, uint32_t message, WParam, LParam lParam) -> std::optional<LResult> {
        if (message == msg::Create) {
            seen = reinterpret_cast<const CreateInfo*>(lParam);
            // The rectangle is copied while the message is being handled, because lParam carries
            // just a pointer to creation data that need not outlive the call.
            seenRect = seen->rect;
        }
        return std::nullopt;
    };
    WindowHandle parent = MakeWindow(recorder, {10, 20, 110, 120}, kNoWindow, 0, 0, u"QuilletWnd");
    WindowHandle child = MakeWindow(recorder, {5, 5, 25, 15}, parent, 0, 0x1112);
    ASSERT_NE(parent, kNoWindow);
    ASSERT_NE(child, kNoWindow);
    // The hook overwrites seenRect on each creation, so it now holds the child's rectangle, still
    // relative to the parent.
    EXPECT_EQ(seenRect, (Rect{5, 5, 25, 15}));
    EXPECT_EQ(recorder.log.front().message, msg::Create);
    EXPECT_EQ(windows().GetParent(child), parent);
    EXPECT_EQ(windows().FindChild(parent, 0x1112), child);
    EXPECT_EQ(windows().FindWindow(u"quilletwnd"), parent);
    // Positions add up along the parents: 10 + 5 gives 15 and 20 + 5 gives 25, and the size of 20
    // by 10 stays. Client point 1,2 of the child is therefore 16,27 on the screen.
    EXPECT_EQ(windows().GetWindowRect(child), (Rect{15, 25, 35, 35}));
    EXPECT_EQ(windows().GetClientRect(child), (Rect{0, 0, 20, 10}));
    EXPECT_EQ(windows().ClientToScreen(child, {1, 2}), (Point{16, 27}));
}

TEST_F(WindowTest, ACreateHandlerAnsweringMinusOneRefusesTheWindow) {
    recorder.react = [](WindowHandle, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        return message == msg::Create ? std::optional<LResult>(-1) : std::nullopt;
    };
    EXPECT_EQ(MakeWindow(recorder, {0, 0, 10, 10}), kNoWindow);
    // A refused window is taken down like any other, so its final message still reaches the
    // procedure. The log is also the one place where its handle can be found, since creation
    // returns kNoWindow.
    EXPECT_EQ(recorder.log.back().message, msg::FinalDestroy);
    EXPECT_FALSE(windows().Exists(recorder.log.back().window));
    EXPECT_TRUE(windows().GetTopLevelWindows().empty());
}

TEST_F(WindowTest, BadCreationsFail) {
    WindowHandle parent = MakeWindow(recorder, {0, 0, 10, 10});
    // Each of the three fails for a different reason: no procedure at all, a class name that was
    // not registered even though a procedure is given, and a parent handle that does not exist.
    CreateInfo noProcedure;
    CreateInfo unknownClass;
    unknownClass.className = u"NoSuchClass";
    unknownClass.procedure = &RecordingProcedure;
    CreateInfo unknownParent;
    unknownParent.parent = parent + 1000;
    unknownParent.procedure = &RecordingProcedure;
    for (const CreateInfo& info : {noProcedure, unknownClass, unknownParent}) {
        EXPECT_EQ(windows().Create(info), kNoWindow);
    }
    EXPECT_FALSE(windows().RegisterClass(u"", &RecordingProcedure));
    EXPECT_FALSE(windows().RegisterClass(u"Panel", nullptr));
    EXPECT_TRUE(windows().RegisterClass(u"Panel", &RecordingProcedure));
    // Class names are compared without regard to case, so this counts as registering Panel twice
    // and is refused.
    EXPECT_FALSE(windows().RegisterClass(u"PANEL", &RecordingProcedure));
}

TEST_F(WindowTest, MessagesToUnknownOrDestroyedWindowsDoNothing) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10});
    windows().Destroy(window);
    recorder.log.clear();
    // A destroyed handle, zero and a number not handed out must all behave alike: each call
    // reports failure or an empty result and no procedure runs.
    for (WindowHandle target : {window, WindowHandle{0}, WindowHandle{0xDEAD}}) {
        EXPECT_EQ(windows().Send(target, msg::User, 1, 2), 0);
        EXPECT_FALSE(windows().Post(target, msg::User, 1, 2));
        EXPECT_FALSE(windows().Destroy(target));
        EXPECT_EQ(windows().SetWindowProc(target, &AnswerSeven), nullptr);
        EXPECT_EQ(windows().GetWindowText(target), u"");
        EXPECT_FALSE(windows().Invalidate(target));
    }
    loop().RunUntilIdle();
    EXPECT_TRUE(recorder.log.empty());
    // Handles are never reused.
    EXPECT_NE(MakeWindow(recorder, {0, 0, 10, 10}), window);
}

TEST_F(WindowTest, DestroyingAWindowDestroysItsDescendants) {
    WindowHandle parent = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle child = MakeWindow(recorder, {0, 0, 50, 50}, parent);
    WindowHandle grandchild = MakeWindow(recorder, {0, 0, 10, 10}, child);
    WindowHandle sibling = MakeWindow(recorder, {50, 50, 60, 60}, parent);
    bool childAliveDuringParentDestroy = false;
    // Starts at 1 so that finding kNoWindow afterwards proves that the creation was attempted and
    // failed.
    WindowHandle lateChild = 1;
    recorder.react = [&](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::Destroy && window == parent) {
            childAliveDuringParentDestroy = windows().Exists(child);
        }
        if (message == msg::FinalDestroy && window == parent) {
            // A child accepted at this point would be left with a parent that no longer exists,
            // because the parent's other children have already been taken down.
            lateChild = MakeWindow(recorder, {0, 0, 5, 5}, parent); // a dying window takes no children
        }
        return std::nullopt;
    };
    recorder.log.clear();
    ASSERT_TRUE(windows().Destroy(parent));

    EXPECT_TRUE(childAliveDuringParentDestroy);
    EXPECT_EQ(lateChild, kNoWindow);
    // Destroy goes from the top down and takes the newest child first: parent, then sibling, then
    // child with its grandchild. FinalDestroy runs the other way within each branch, so a window
    // gets it after its descendants, and the parent is last.
    EXPECT_EQ(recorder.WindowsGetting(msg::Destroy),
              (std::vector<WindowHandle>{parent, sibling, child, grandchild}));
    EXPECT_EQ(recorder.WindowsGetting(msg::FinalDestroy),
              (std::vector<WindowHandle>{sibling, grandchild, child, parent}));
    for (WindowHandle window : {parent, child, grandchild, sibling}) {
        EXPECT_FALSE(windows().Exists(window));
    }
}

TEST_F(WindowTest, AWindowDestroyedInsideItsOwnHandlerIsSurvived) {
    WindowHandle parent = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle child = MakeWindow(recorder, {0, 0, 50, 50}, parent);
    // Focus, capture and a timer each keep the child's handle, so its destruction has to clear all
    // three.
    windows().SetFocus(child);
    windows().SetCapture(child);
    windows().SetTimer(child, 1, 10);
    recorder.react = [&](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::PenDown && window == child) {
            // Destroying the parent also ends the child, whose handler is still running. The
            // dispatching code must not rely on the window once the procedure returns.
            windows().Destroy(parent);
            return windows().Send(window, msg::User, 0, 0); // gone: answers 0
        }
        return std::nullopt;
    };
    loop().InjectPenDown({10, 10});
    loop().InjectPenUp({10, 10});
    // Running for 50 covers several periods of the timer set to 10, so a timer that survived would
    // show up in the log.
    EXPECT_TRUE(loop().RunFor(50));
    EXPECT_FALSE(windows().Exists(child));
    EXPECT_EQ(windows().GetFocus(), kNoWindow);
    EXPECT_EQ(windows().GetCapture(), kNoWindow);
    EXPECT_TRUE(recorder.Only(msg::Timer).empty());
    EXPECT_TRUE(recorder.Only(msg::PenUp).empty());
}

TEST_F(WindowTest, ReplacingTheProcedureAndPuttingItBackRestoresTheBehaviour) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 10, 10}, kNoWindow, 0, 0, u"Notes");
    const WindowProc original = windows().GetWindowProc(window);
    const LResult before = windows().Send(window, msg::User, 0, 0);
    const Text nameBefore = windows().GetWindowText(window);

    // SetWindowProc returns the procedure it replaces, which is what a caller needs in order to
    // forward messages and to put the old one back.
    EXPECT_EQ(windows().SetWindowProc(window, &AnswerSeven), original);
    EXPECT_EQ(windows().Send(window, msg::User, 0, 0), 7);
    // Null is also the answer for a failed call, so the line below checks separately that the
    // installed procedure is still in place.
    EXPECT_EQ(windows().SetWindowProc(window, nullptr), nullptr); // refused, nothing changes
    EXPECT_EQ(windows().GetWindowProc(window), &AnswerSeven);

    EXPECT_EQ(windows().SetWindowProc(window, original), &AnswerSeven);
    EXPECT_EQ(windows().GetWindowProc(window), original);
    EXPECT_EQ(windows().Send(window, msg::User, 0, 0), before);
    EXPECT_EQ(windows().GetWindowText(window), nameBefore);
}

TEST_F(WindowTest, RegisteredMessagesAreStablePerNameWithoutRegardToCase) {
    // Asking again for the same name has to give the same number, so that senders and receivers
    // agree on it without sharing a constant. A different name must get a different one.
    const uint32_t first = windows().RegisterMessage(u"TelecommunicationMessage");
    EXPECT_GE(first, msg::FirstRegistered);
    EXPECT_LE(first, msg::LastRegistered);
    EXPECT_EQ(windows().RegisterMessage(u"TELECOMMUNICATIONMESSAGE"), first);
    EXPECT_NE(windows().RegisterMessage(u"Other"), first);
    // An empty name gets no number, and zero reports that.
    EXPECT_EQ(windows().RegisterMessage(u""), 0u);
}

TEST_F(WindowTest, FocusMovesWithKillFocusThenSetFocusAndKeysFollowIt) {
    WindowHandle top = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle a = MakeWindow(recorder, {0, 0, 10, 10}, top);
    WindowHandle b = MakeWindow(recorder, {10, 0, 20, 10}, top);
    windows().SetFocus(a);
    recorder.log.clear();

    EXPECT_EQ(windows().SetFocus(b), a);
    ASSERT_EQ(recorder.log.size(), 2u);
    // Each message names the other window in wParam: the one losing focus learns who gets it, and
    // the one gaining it learns who had it. The loser is told first.
    EXPECT_EQ(recorder.log[0], (Entry{a, msg::KillFocus, b, 0}));
    EXPECT_EQ(recorder.log[1], (Entry{b, msg::SetFocus, a, 0}));
    // Focusing an unknown window fails without taking the focus away from b. The kNoWindow result
    // here reports the failure, not a lack of earlier focus.
    EXPECT_EQ(windows().SetFocus(0xBAD), kNoWindow);
    EXPECT_EQ(windows().GetFocus(), b);

    loop().InjectKeyDown(vk::Left);
    loop().InjectChar(u'q');
    loop().RunUntilIdle();
    EXPECT_EQ(recorder.WindowsGetting(msg::KeyDown), (std::vector<WindowHandle>{b}));
    EXPECT_EQ(recorder.Only(msg::Char).at(0).wParam, u'q');
}

// Capture is taken inside the pen-down handler and given up inside the pen-up handler, as a
// pressed button would do. In between, the position under the pen no longer decides which window
// gets the messages.
TEST_F(WindowTest, ThePenGoesToTheCaptureWindowInItsClientCoordinates) {
    WindowHandle top = MakeWindow(recorder, {0, 0, 200, 200});
    WindowHandle key = MakeWindow(recorder, {10, 10, 50, 50}, top);
    recorder.react = [&](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == msg::PenDown && window == key) {
            windows().SetCapture(window);
        }
        if (message == msg::PenUp && window == key) {
            windows().ReleaseCapture();
        }
        return std::nullopt;
    };
    loop().InjectPenDown({20, 20});
    loop().InjectPenMove({100, 5});
    loop().InjectPenUp({100, 5});
    loop().InjectPenMove({100, 6});
    loop().RunUntilIdle();

    std::vector<Entry> moves = recorder.Only(msg::PenMove);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].window, key);
    // The point is outside the captured window, above its top edge: 100 - 10 gives 90 and 5 - 10
    // gives -5. Coordinates packed into lParam must therefore keep their sign when unpacked.
    EXPECT_EQ(PointFromLParam(moves[0].lParam), (Point{90, -5}));
    // Capture ended with the pen-up, so the next move goes to the window under the pen again, in
    // that window's coordinates.
    EXPECT_EQ(moves[1].window, top);
    EXPECT_EQ(PointFromLParam(moves[1].lParam), (Point{100, 6}));
    EXPECT_EQ(PointFromLParam(recorder.Only(msg::PenDown).at(0).lParam), (Point{10, 10}));
}

TEST_F(WindowTest, HitTestsFindTheDeepestVisibleWindowTopmostFirst) {
    // This window is made before the normal one and overlaps it from 50 to 99. That makes 60,60 a
    // test of the topmost style, as creation order alone would favour the other.
    WindowHandle topmost = MakeWindow(recorder, {50, 50, 150, 150}, kNoWindow, ex_style::Topmost);
    WindowHandle normal = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle child = MakeWindow(recorder, {10, 10, 20, 20}, normal);
    WindowHandle hidden = MakeWindow(recorder, {30, 30, 40, 40}, normal);
    windows().Show(hidden, show::Hide);
    struct Case {
        Point point;
        WindowHandle expected{};
    };
    // Points on both sides of an edge show that right and bottom are exclusive: 19,19 still hits
    // the child and 20,20 does not. At 35,35 the hidden child is passed over and its parent
    // answers.
    const Case cases[] = {
        {{60, 60}, topmost},   {{49, 49}, normal},      {{10, 10}, child},
        {{19, 19}, child},     {{20, 20}, normal},      {{35, 35}, normal},
        {{149, 149}, topmost}, {{150, 150}, kNoWindow}, {{-1, 0}, kNoWindow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows().WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
    }
}

TEST_F(WindowTest, VisibilityNeedsEveryAncestorShown) {
    WindowHandle top = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle child = MakeWindow(recorder, {0, 0, 10, 10}, top);
    EXPECT_TRUE(windows().IsVisible(child));
    // Show returns whether the window was visible before the call, so hiding gives true here and
    // showing it again gives false.
    EXPECT_TRUE(windows().Show(top, show::Hide));
    EXPECT_FALSE(windows().IsVisible(child));
    EXPECT_FALSE(windows().Show(top, show::Show));
    // The child comes back without a Show of its own, because hiding the parent did not change the
    // child's own state.
    EXPECT_TRUE(windows().IsVisible(child));
    // One message for each of the two Show calls. The child gets none, although its visibility
    // changed with the parent's.
    EXPECT_EQ(recorder.Only(msg::ShowWindow).size(), 2u);
}

TEST_F(WindowTest, MovingSendsPositionThenSizeAndMove) {
    WindowHandle window = MakeWindow(recorder, {0, 0, 100, 100});
    recorder.log.clear();
    windows().Move(window, {10, 20, 50, 100});
    std::vector<uint32_t> messages;
    for (const Entry& entry : recorder.log) {
        messages.push_back(entry.message);
    }
    // The order matters to handlers, and the comparison also excludes extra messages. Both
    // position and size change here, so both Size and Move are expected.
    EXPECT_EQ(messages, (std::vector<uint32_t>{msg::WindowPosChanged, msg::Size, msg::Move}));
    // Size carries the new client extent and not a corner: 50 - 10 gives 40 and 100 - 20 gives 80.
    EXPECT_EQ(PointFromLParam(recorder.Only(msg::Size)[0].lParam), (Point{40, 80}));
    EXPECT_EQ(windows().GetWindowRect(window), (Rect{10, 20, 50, 100}));
}

TEST_F(WindowTest, ABorderTakesOnePixelOffEachSideOfTheClientArea) {
    WindowHandle top = MakeWindow(recorder, {0, 0, 100, 100});
    WindowHandle edit = MakeWindow(recorder, {10, 10, 60, 30}, top, 0, 0, {}, style::Border);
    // The window measures 50 by 20. One pixel on each side leaves 48 by 18, and the client origin
    // moves to 11,11 on the screen.
    EXPECT_EQ(windows().GetClientRect(edit), (Rect{0, 0, 48, 18}));
    EXPECT_EQ(windows().ClientToScreen(edit, {0, 0}), (Point{11, 11}));
    loop().RunUntilIdle();
    EXPECT_EQ(device.screen().bitmap().GetPixel(10, 10), Rgb(0, 0, 0));
    // The first pixel is 10,10 and the last is 59,29, since the rectangle excludes 60 and 30. Both
    // belong to the border, outside the client area.
    EXPECT_EQ(device.screen().bitmap().GetPixel(59, 29), Rgb(0, 0, 0));
}

TEST_F(WindowTest, HidingTheProgramInFrontGivesTheFocusBackToTheOneBehind) {
    // A separate recorder stands for a second program, so the log of the first holds just the
    // messages sent to its own windows.
    Recorder other;
    WindowHandle notes = MakeWindow(recorder, {0, 0, 240, 240}, kNoWindow, 0, 0, u"Notes");
    WindowHandle edit = MakeWindow(recorder, {0, 0, 240, 200}, notes);
    windows().SetFocus(edit);
    WindowHandle panel =
        MakeWindow(other, {0, 240, 240, 320}, kNoWindow, ex_style::Topmost | ex_style::NoActivate);
    // The NoActivate style lets the panel appear in front without taking the foreground or the
    // focus from the edit window.
    EXPECT_EQ(windows().GetForegroundWindow(), notes);
    EXPECT_EQ(windows().GetFocus(), edit);

    // An ordinary new top-level window does take the foreground. It covers the whole area, yet the
    // topmost panel still wins the hit test at 5,300.
    WindowHandle tarn = MakeWindow(other, {0, 0, 240, 320});
    EXPECT_EQ(windows().GetForegroundWindow(), tarn);
    EXPECT_EQ(windows().WindowFromPoint({5, 5}), tarn);
    EXPECT_EQ(windows().WindowFromPoint({5, 300}), panel);

    windows().MoveToBottom(tarn);
    windows().Show(tarn, show::Hide);
    EXPECT_EQ(windows().GetForegroundWindow(), notes);
    // The focus returns to the edit window that had it before, not to its top-level parent, so the
    // earlier focus has to be remembered for each program window.
    EXPECT_EQ(windows().GetFocus(), edit);
    EXPECT_EQ(recorder.Only(msg::Activate).back().wParam, activate::Active);
    windows().DestroyAll(); // before the local recorder goes
}

TEST_F(WindowTest, BroadcastReachesTopLevelWindowsOnly) {
    WindowHandle first = MakeWindow(recorder, {0, 0, 10, 10});
    MakeWindow(recorder, {0, 0, 5, 5}, first);
    WindowHandle second = MakeWindow(recorder, {0, 0, 10, 10});
    recorder.log.clear();
    windows().Broadcast(msg::SettingChange, setting::Orientation, 0);
    // The child of the first window must not appear in the list, and the two top-level windows are
    // reached in the order of their creation.
    EXPECT_EQ(recorder.WindowsGetting(msg::SettingChange), (std::vector<WindowHandle>{first, second}));
}
