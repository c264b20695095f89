// What the desktop keyboard needs of a window system, so that one desktop
// session (the device, the panel's pen, the key output, the settings
// channel) runs on any: X11 (X11Backend) or Wayland (WaylandBackend).
// Nothing above this interface knows which one runs.
//
// A backend shows two surfaces: the panel, docked at an edge of the output
// and reserving its room there, and the cover, the whole device screen over
// the whole output while the full-screen keyboard runs. It presents the
// area of the device's pixels that changed, in its server's pixel format,
// scaled to the surface; it reports pointer and touch on a surface as pen
// events in that surface's picture pixels; it types what the soft input
// panel sends into the program that has the focus; and it carries
// requests from another invocation of the program to the running one
// (whether it runs, show or hide, quit). Settings come another way, through
// the settings socket, for which `Wait` wakes too.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

enum class Edge { Bottom, Top };
enum class Surface { Panel, Cover };
// What another invocation asks of the running keyboard.
enum class SessionRequest {
    Ping,   // only whether a keyboard runs and answers
    Toggle, // show the panel when hidden, hide it when shown
    Quit,   // end
};

// What a backend has gathered since the last poll.
struct BackendInput {
    struct Pen {
        Surface surface{};
        platform::InputEvent event; // a pen kind, at a point of the surface's picture
    };
    std::vector<Pen> pen;
    // Another invocation asked to show or hide the panel.
    bool toggle = false;
    // The user asked for the panel's menu (the other mouse button).
    bool menu = false;
    // What precedes the caret may no longer be what the keyboard typed:
    // the focus moved, or the pointer was pressed in another window. The
    // word being typed is then forgotten.
    bool caretMoved = false;
    // The focused text field's text before the caret, when the backend can
    // read it (an input method's surrounding text): the word being typed
    // is then its last word, rather than what the keyboard typed.
    std::optional<platform::Text> textBeforeCaret;
    // Whether the focused field is private (a password), when the backend's
    // focus watchers learned it since the last poll; nothing typed into a
    // private field is learned.
    std::optional<bool> privateField;
    // The user asked to close the cover without sending (Escape).
    bool cancel = false;
    // The language named after the system's keyboard layout ("ru",
    // "us-dvorak"), when the layout in use changed since the last poll;
    // empty otherwise.
    std::string systemLanguage;
    // Whether a text field has the keyboard focus, when that changed
    // (backends that can tell, see ReportsFocus).
    std::optional<bool> textFocus;
    // Where the field that took the focus lies on the output, when the
    // backend's focus watcher can tell.
    std::optional<platform::Rect> fieldArea;
    // The backend can no longer tell the focus (its watcher's bus went
    // away): the panel shows from now on.
    bool focusUnknown = false;
    // The keyboard is to end: its window was closed, a quit signal came,
    // another invocation asked it to, the session went away or another
    // program took over; `quitReason` says why when it is worth saying.
    bool quit = false;
    std::string quitReason;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // The output the keyboard shows on, in its pixels.
    virtual platform::Size OutputSize() const = 0;
    // Whether the session may draw the panel as large as the backend shows
    // it (the device's screen and the panels at the factor PanelFactor
    // gives for OutputSize), the backend then showing it pixel for pixel
    // (OpenPanel with a scale of 1); otherwise the handheld's panel is
    // scaled to the surface. A backend turns it on once its tools tap in
    // design coordinates at any size.
    virtual bool DrawsAtOutputSize() const { return false; }
    // Whether Poll reports the text focus; the panel then shows itself
    // only while a text field has it, unless the user keeps it shown
    // (AutoShow).
    virtual bool ReportsFocus() const { return false; }
    // Whether AutoShow is on when the user has not set it.
    virtual bool AutoShowByDefault() const { return ReportsFocus(); }
    // Starts or stops following the focus, as AutoShow says (for backends
    // whose watcher costs something to run).
    virtual void FollowFocus(bool /*on*/) {}
    // Whether the pointer is over the panel now.
    virtual bool PointerOverPanel() { return false; }
    // The panel's area on the output were it docked at `edge`; empty when
    // the backend cannot tell.
    virtual platform::Rect PanelArea(Edge /*edge*/) const { return {}; }

    // From an invocation that is not the keyboard: hands the request to the
    // running keyboard of the session and waits a short time for its
    // answer. False when none answers: none runs, or what holds the
    // keyboard's place is not a keyboard (it hung, or another program).
    virtual bool AskRunningKeyboard(SessionRequest request) = 0;
    // Makes this the one running keyboard of the session, taking the place
    // from whatever held it (call it once AskRunningKeyboard found no
    // keyboard). False, with `error`, when it cannot.
    virtual bool ClaimSession(std::string& error) = 0;

    // Opens the panel for a picture of width x height pixels, docked at
    // `edge`: as wide as the output, or the picture times `scale` when it
    // is above 0. False, with `error`, when it cannot be shown.
    virtual bool OpenPanel(int32_t width, int32_t height, double scale, Edge edge, std::string& error) = 0;
    virtual void SetPanelShown(bool shown) = 0;
    virtual void Dock(Edge edge) = 0;
    // Covers the output with a picture of width x height pixels, as large
    // as fits with its proportions kept; CloseCover takes it away.
    virtual bool OpenCover(int32_t width, int32_t height, std::string& error) = 0;
    virtual void CloseCover() = 0;
    // Shows a surface's picture: the part of `source` whose top left is at
    // `origin`; `changed` (source pixels) is what is new since the last
    // time. A surface that was opened, shown or resized is drawn whole.
    virtual void Present(Surface surface, const platform::Bitmap& source, platform::Point origin,
                         const platform::Rect& changed) = 0;

    // The soft input panel's output, in the order it sends it, typed into
    // the program that has the focus.
    virtual void KeyDown(uint8_t virtualKey) = 0;
    virtual void KeyUp(uint8_t virtualKey) = 0;
    virtual void Character(char16_t unit) = 0;
    // A whole text (what the full-screen keyboard leaves), typed in one go.
    virtual void TypeText(platform::TextView text) = 0;
    // Finishes the word before the caret with the suggestion the user
    // took, `typed` being the part of it that is there already: types the
    // rest and a blank. A backend that edits the field's text (an input
    // method) may replace the typed part with the whole word instead.
    virtual void CompleteWord(platform::TextView typed, platform::TextView word) {
        platform::Text rest(word.substr(std::min(typed.size(), word.size())));
        rest.push_back(u' ');
        TypeText(rest);
    }
    // Lets go of every key the output holds down (at the end).
    virtual void ReleaseKeys() = 0;
    // What the user has selected in the focused program (the full-screen
    // keyboard starts with it); empty when nothing is or no answer comes
    // within `timeout`.
    virtual std::string SelectedText(std::chrono::milliseconds timeout) = 0;

    // Input and requests since the last call.
    virtual BackendInput Poll() = 0;
    // Housekeeping once the device has done its turn (the X11 backend
    // undoes its temporary key bindings here).
    virtual void EndTurn() = 0;
    // Sleeps until input comes, a quit signal arrives, `requests` (a
    // descriptor, -1 for none) has something to read, or `milliseconds`
    // pass; true when it woke for something.
    virtual bool Wait(int milliseconds, int requests) = 0;
};

} // namespace desktop
