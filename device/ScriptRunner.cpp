/*
 * Carries out parsed commands one after another on a handheld. After each command the event loop
 * runs until idle, so an expectation sees the settled effects of the commands before it. A handler
 * that fails returns false and leaves its message in the error string passed down to it; Run adds
 * the line number and stops there. Pen commands go through a bounds check before they become input
 * events, while expectations read the device's state and compare it with the command's text.
 */
#include "device/ScriptRunner.h"

#include "device/ScreenshotCheck.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/EditControl.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Sounds.h"
#include "platform/WindowManager.h"

#include <functional>

namespace device {

// The error string is made anew for each command, so no message carries over. A failure leaves the
// effects of earlier commands in place and the later ones unexecuted. An empty list returns 0.
int ScriptRunner::Run(const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        std::string error;
        if (!Execute(command, error)) {
            errors_ << "line " << command.line << ": " << error << "\n";
            return 1;
        }
        // This also follows the last command, so a device that never settles fails the script even
        // when the command itself succeeded.
        if (!handheld_.device().loop().RunUntilIdle()) {
            errors_ << "line " << command.line << ": the device did not get idle\n";
            return 1;
        }
    }
    return 0;
}

// Expects a point that OnScreen has already checked. It returns true in every case so that
// OnScreen can pass the result straight on. Down, Move and Up are separate commands, so a drag is
// written over several script lines and the pen stays down between them.
bool ScriptRunner::Pen(const Command& command, platform::Point at) {
    auto& loop = handheld_.device().loop();
    switch (command.pen) {
    case PenAction::Tap:
        loop.InjectPenDown(at);
        loop.InjectPenUp(at);
        break;
    case PenAction::Down:
        loop.InjectPenDown(at);
        break;
    case PenAction::Move:
        loop.InjectPenMove(at);
        break;
    case PenAction::Up:
        loop.InjectPenUp(at);
        break;
    // The second press goes in as a double tap in place of a pen down, the order in which Windows
    // reports a double click: down, up, double click, up.
    case PenAction::DoubleTap:
        loop.InjectPenDown(at);
        loop.InjectPenUp(at);
        loop.InjectDoubleTap(at);
        loop.InjectPenUp(at);
        break;
    }
    return true;
}

// Takes screen coordinates, but the message quotes the numbers from the command, which for a panel
// command count from the panel's corner, so it matches what the script says. On a screen 240 wide,
// x 239 passes and 240 is refused. The narrowing to 32 bits comes after the check, when the values
// are known to be in range.
bool ScriptRunner::OnScreen(int64_t x, int64_t y, const Command& command, std::string& error) {
    const auto& screen = handheld_.device().screen();
    if (x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) {
        error =
            "the point " + std::to_string(command.x) + " " + std::to_string(command.y) + " is off the screen";
        return false;
    }
    return Pen(command, {static_cast<int32_t>(x), static_cast<int32_t>(y)});
}

// Each false return needs a message in error, since Run prints it as it is. Cases that hand error
// on to the handheld or the input panel rely on those to fill it.
bool ScriptRunner::Execute(const Command& command, std::string& error) {
    platform::Device& device = handheld_.device();
    switch (command.kind) {
    case CommandKind::Install:
        return handheld_.Install(error);
    case CommandKind::Uninstall:
        return handheld_.Uninstall(error);
    case CommandKind::Boot:
        return handheld_.Boot(error);
    case CommandKind::Run:
        if (!device.shell().Execute(platform::FromUtf8(command.text), platform::FromUtf8(command.extra), 0)) {
            error = "cannot start " + command.text;
            return false;
        }
        return true;
    case CommandKind::Delete:
        if (!device.files().DeleteFile(platform::FromUtf8(command.text))) {
            error = "cannot delete " + command.text;
            return false;
        }
        return true;
    // The name is joined to the reference folder. While recording, nothing is compared, and the
    // command succeeds when the picture could be written.
    case CommandKind::ExpectShot: {
        // The loop is idle here: Run lets it settle after every command.
        const std::filesystem::path reference = referenceFolder_ / command.text;
        if (recordReferences_) {
            return handheld_.Screenshot(reference, error);
        }
        ShotCheck check =
            CheckScreenshot(device.screen().bitmap(), reference, std::filesystem::current_path());
        // Copied for a match as well, which does no harm because Run reads the error only after a
        // false return.
        error = check.message;
        return check.matched;
    }
    // One test serves both kinds: the command fails when the file's presence differs from what the
    // kind wants. For ExpectNoFile with a file that is there, exists is true and the comparison
    // with ExpectFile is false, so it fails with "exists".
    case CommandKind::ExpectFile:
    case CommandKind::ExpectNoFile: {
        bool exists = device.files().Exists(platform::FromUtf8(command.text));
        if (exists != (command.kind == CommandKind::ExpectFile)) {
            error = command.text + (exists ? " exists" : " does not exist");
            return false;
        }
        return true;
    }
    case CommandKind::SipShow:
        handheld_.sip().Show();
        return true;
    case CommandKind::SipHide:
        handheld_.sip().Hide();
        return true;
    case CommandKind::SipSelect: {
        auto id = platform::Guid::Parse(platform::FromUtf8(command.text));
        if (!id) {
            error = "'" + command.text + "' is not a class identifier";
            return false;
        }
        return handheld_.sip().MakeCurrent(*id, error);
    }
    case CommandKind::SipPen: {
        // Panel coordinates mean something only while the panel has a window to count them from.
        if (!handheld_.sip().Window()) {
            error = "there is no input panel";
            return false;
        }
        platform::Point origin = handheld_.sip().Origin();
        // With the panel's origin at 0,200, a tap at 10 20 lands on screen point 10,220. The
        // origin is widened first so the sum is made in 64 bits and cannot overflow before
        // OnScreen checks it.
        return OnScreen(int64_t{origin.x} + command.x, int64_t{origin.y} + command.y, command, error);
    }
    case CommandKind::ScreenPen:
        return OnScreen(command.x, command.y, command, error);
    case CommandKind::Wait:
        device.loop().RunFor(static_cast<uint32_t>(command.number));
        return true;
    case CommandKind::Key: {
        auto vk = static_cast<uint32_t>(command.number);
        device.loop().InjectKeyDown(vk);
        // These three keys also type a character, and its code equals the virtual-key code (8, 9
        // and 13), so the cast is enough. It goes between key down and key up, as from a real
        // keyboard. Other keys send no character here.
        if (vk == platform::vk::Back || vk == platform::vk::Tab || vk == platform::vk::Return) {
            device.loop().InjectChar(static_cast<char16_t>(vk));
        }
        device.loop().InjectKeyUp(vk);
        return true;
    }
    // Sends characters alone, without key down or up. Each UTF-16 unit is one event, so a
    // character beyond U+FFFF arrives as two surrogates.
    case CommandKind::Type:
        for (char16_t c : platform::FromUtf8(command.text)) {
            device.loop().InjectChar(c);
        }
        return true;
    case CommandKind::Answer: {
        // Words are compared exactly, in lower case; whatever is not ok, yes or no counts as
        // cancel.
        int32_t answer = command.text == "ok"    ? platform::box_answer::Ok
                         : command.text == "yes" ? platform::box_answer::Yes
                         : command.text == "no"  ? platform::box_answer::No
                                                 : platform::box_answer::Cancel;
        device.boxes().QueueAnswer(answer);
        return true;
    }
    case CommandKind::Rotate:
        handheld_.Rotate();
        return true;
    case CommandKind::ClipboardSet:
        if (!device.clipboard().SetText(platform::FromUtf8(command.text))) {
            error = "the clipboard is busy";
            return false;
        }
        return true;
    case CommandKind::ClipboardBusy:
        device.clipboard().SetBusy(true);
        return true;
    case CommandKind::ClipboardFree:
        device.clipboard().SetBusy(false);
        return true;
    case CommandKind::Shot:
        return handheld_.Screenshot(command.text, error);
    case CommandKind::Print:
        Print(command.text);
        return true;
    // The whole text must match exactly. Both sides are escaped in the message, so differing line
    // breaks and control characters can be seen.
    case CommandKind::ExpectText: {
        platform::Text text = handheld_.notes().Text();
        if (text != platform::FromUtf8(command.text)) {
            error = "expected the text \"" + EscapeForScript(platform::FromUtf8(command.text)) +
                    "\" but Notes holds \"" + EscapeForScript(text) + "\"";
            return false;
        }
        return true;
    }
    // One equal line anywhere in the log is enough; order and repeats are not checked. Lines stay
    // in play until ClearLog, so clear first when only new calls should count.
    case CommandKind::ExpectLog: {
        for (const auto& line : handheld_.sip().Callback().Log()) {
            if (line == command.text) {
                return true;
            }
        }
        error = "no callback call \"" + command.text + "\" in the log (" +
                std::to_string(handheld_.sip().Callback().Log().size()) + " calls)";
        return false;
    }
    // Compares the text alone, not the caption or the answer given.
    case CommandKind::ExpectBox: {
        platform::Text wanted = platform::FromUtf8(command.text);
        for (const auto& box : device.boxes().Shown()) {
            if (box.text == wanted) {
                return true;
            }
        }
        error = "no message box \"" + command.text + "\" was shown";
        return false;
    }
    case CommandKind::ExpectSound: {
        platform::Text wanted = platform::FromUtf8(command.text);
        for (const auto& sound : device.sounds().Played()) {
            // Paths match without regard to case, unlike the exact comparisons for log lines and
            // boxes.
            if (platform::EqualsIgnoringCase(sound.path, wanted)) {
                return true;
            }
        }
        error = "the sound \"" + command.text + "\" was not played";
        return false;
    }
    case CommandKind::ClearLog:
        handheld_.sip().Callback().ClearLog();
        return true;
    case CommandKind::Time: {
        const std::optional<ScriptTime> time = ParseScriptTime(command.text);
        platform::CalendarTime local;
        if (time) {
            local = {time->year, time->month, time->day, time->hour, time->minute, time->second, 0, 0};
        }
        // A text that does not parse and a time the clock refuses share one message. The test for
        // a parsed time comes first, so the clock is not touched with the blank value.
        if (!time || !device.clock().SetLocalTime(local)) {
            error = "the device does not take the time " + command.text;
            return false;
        }
        return true;
    }
    case CommandKind::ExpectClipboard: {
        auto text = device.clipboard().GetText();
        // An unavailable clipboard differs from every text, the empty one included, so expecting
        // "" fails when nothing can be read.
        if (text != platform::FromUtf8(command.text)) {
            error = "expected the clipboard to hold \"" + EscapeForScript(platform::FromUtf8(command.text)) +
                    "\" but it holds " +
                    (text ? "\"" + EscapeForScript(*text) + "\"" : std::string("nothing"));
            return false;
        }
        return true;
    }
    case CommandKind::Select: {
        auto& windows = device.windows();
        platform::WindowHandle focus = windows.GetFocus();
        // The selection message means something only to an edit control, so the focused window's
        // class is checked first. Class names are compared without regard to case, as Windows
        // does.
        if (focus == platform::kNoWindow ||
            !platform::EqualsIgnoringCase(windows.GetClassName(focus), platform::EditControl::kClassName)) {
            error = "no edit control has the focus";
            return false;
        }
        windows.Send(focus, platform::msg::EM_SETSEL, static_cast<platform::WParam>(command.x), command.y);
        return true;
    }
    }
    // Reached only by a kind without a case above. As the switch has no default label, compilers
    // can warn when a new kind is left out.
    error = "unknown command";
    return false;
}

// An unknown word prints nothing and raises no error. Text and clipboard come out quoted and
// escaped, in the form a script's expectations take.
void ScriptRunner::Print(const std::string& what) {
    platform::Device& device = handheld_.device();
    if (what == "text") {
        out_ << "\"" << EscapeForScript(handheld_.notes().Text()) << "\"\n";
    } else if (what == "log") {
        for (const auto& line : handheld_.sip().Callback().Log()) {
            out_ << line << "\n";
        }
    } else if (what == "boxes") {
        for (const auto& box : device.boxes().Shown()) {
            out_ << platform::ToUtf8(box.caption) << " | " << platform::ToUtf8(box.text) << " | "
                 << box.answer << "\n";
        }
    } else if (what == "sounds") {
        for (const auto& sound : device.sounds().Played()) {
            out_ << platform::ToUtf8(sound.path) << (sound.played ? "" : " (not played)") << "\n";
        }
    } else if (what == "clipboard") {
        auto text = device.clipboard().GetText();
        // Empty text prints as a pair of quotes, which keeps it apart from a clipboard that could
        // not be read.
        out_ << (text ? "\"" + EscapeForScript(*text) + "\"" : std::string("(unavailable)")) << "\n";
    } else if (what == "windows") {
        auto& windows = device.windows();
        // Held in a std::function so that the lambda can call itself by name. Each window is
        // printed before its children, two spaces deeper per level, so a grandchild of a top-level
        // window is indented by four.
        std::function<void(platform::WindowHandle, int)> list = [&](platform::WindowHandle window,
                                                                    int depth) {
            platform::Rect r = windows.GetWindowRect(window);
            out_ << std::string(static_cast<size_t>(depth) * 2, ' ')
                 << platform::ToUtf8(windows.GetClassName(window)) << " \""
                 << platform::ToUtf8(windows.GetWindowName(window)) << "\" id=" << windows.GetId(window)
                 << " (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")"
                 << (windows.IsVisible(window) ? "" : " hidden") << "\n";
            for (auto child : windows.GetChildren(window)) {
                list(child, depth + 1);
            }
        };
        for (auto window : windows.GetTopLevelWindows()) {
            list(window, 0);
        }
    }
}

} // namespace device
