#include "desktop/X11Backend.h"

#include "desktop/SelectionReader.h"
#include "device/QuitSignals.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace desktop {

namespace {

// The running keyboard owns this selection; another invocation finds it
// through the selection.
constexpr const char* kInstanceSelection = "_QUILLET_DESKTOP";
// The targets of the selection that carry requests, by SessionRequest, and
// what the keyboard answers to each.
constexpr const char* kRequestTargets[] = {"_QUILLET_DESKTOP_PING", "_QUILLET_DESKTOP_TOGGLE",
                                           "_QUILLET_DESKTOP_QUIT"};
constexpr std::string_view kAnswer = "quillet-desktop";
// How long a running keyboard has to answer: it answers from its idle
// wait at once, but a loaded machine may hold it back a while.
constexpr std::chrono::milliseconds kAnswerWait(1000);

// How long a temporary key binding stays for the receiving program to read
// its key event.
constexpr std::chrono::milliseconds kBindingLife(150);
// How often temporary bindings are looked at while there are some.
constexpr int kBindingCheckMilliseconds = 20;

// Xlib's own handler ends the process at any protocol error, and some
// come from what other clients do: a program that asks for the keyboard's
// selection and destroys its window before the answer (BadWindow), a key
// another program grabbed already (BadAccess). The keyboard says so and
// runs on.
int ReportXError(::Display* display, XErrorEvent* error) {
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "quillet-desktop: X error ignored: %s (request %d)\n", text, error->request_code);
    return 0;
}

} // namespace

std::unique_ptr<X11Backend> X11Backend::Open(bool typing, std::string& error) {
    device::XConnection connection = device::OpenXConnection(error);
    if (!connection) {
        error = "no X display can be opened (" + error + ")";
        return nullptr;
    }
    std::optional<device::PixelFormat> format = device::ServerPixelFormat(connection.get(), error);
    if (!format) {
        if (typing) {
            return nullptr;
        }
        // Handing a request over draws nothing.
        format.emplace(0xFF0000, 0xFF00, 0xFF);
    }
    std::unique_ptr<X11Backend> backend(new X11Backend(std::move(connection), *format));
    if (typing) {
        if (!backend->injector_.Available()) {
            error = "the X server has no XTest extension";
            return nullptr;
        }
        backend->quitSignal_ = device::CatchQuitSignals();
        backend->caretWatch_.emplace(backend->display_);
        XSetErrorHandler(ReportXError);
        backend->layoutWatch_ = std::make_unique<XkbLayoutWatch>(backend->display_);
    }
    return backend;
}

X11Backend::X11Backend(device::XConnection connection, device::PixelFormat format)
    : connection_(std::move(connection)), display_(connection_.get()), format_(format), injector_(display_),
      monitors_(display_) {
    instanceAtom_ = XInternAtom(display_, kInstanceSelection, False);
    for (size_t i = 0; i < std::size(kRequestTargets); ++i) {
        requestAtoms_[i] = XInternAtom(display_, kRequestTargets[i], False);
    }
    // Owns the selection in the keyboard; receives answers in the others.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    sessionWindow_ = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, CopyFromParent,
                                   InputOnly, CopyFromParent, CWEventMask, &attributes);
}

unsigned long X11Backend::RequestTarget(SessionRequest request) const {
    return requestAtoms_[static_cast<size_t>(request)];
}

X11Backend::~X11Backend() {
    cover_.reset();
    panel_.reset();
    if (sessionWindow_ != 0) {
        XDestroyWindow(display_, sessionWindow_);
    }
}

platform::Size X11Backend::OutputSize() const {
    const PanelPlacement monitor = monitors_.DockMonitor();
    return {monitor.width, monitor.height};
}

bool X11Backend::ReportsFocus() const {
#ifdef QUILLET_ATSPI
    return true;
#else
    return false;
#endif
}

void X11Backend::FollowFocus(bool on) {
    followingFocus_ = on;
#ifdef QUILLET_ATSPI
    if (on && !focusWatcher_) {
        focusWatcher_ = std::make_unique<AtspiFocusWatcher>(getpid());
    }
#endif
}

bool X11Backend::PointerOverPanel() {
    if (!panel_) {
        return false;
    }
    XWindowId root = 0;
    XWindowId child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display_, panel_->handle(), &root, &child, &x, &y, &windowX, &windowY, &buttons) == 0) {
        return false; // on another screen
    }
    return panel_->AreaAt(panel_->edge()).Contains({x, y});
}

platform::Rect X11Backend::PanelArea(Edge edge) const {
    return panel_ ? panel_->AreaAt(edge) : platform::Rect{};
}

bool X11Backend::AskRunningKeyboard(SessionRequest request) {
    const std::optional<SelectionAnswer> answer =
        ConvertSelection(display_, sessionWindow_, instanceAtom_, RequestTarget(request), kAnswerWait);
    return answer && answer->bytes == kAnswer;
}

bool X11Backend::ClaimSession(std::string& error) {
    XSetSelectionOwner(display_, instanceAtom_, sessionWindow_, CurrentTime);
    if (XGetSelectionOwner(display_, instanceAtom_) != sessionWindow_) {
        error = "the keyboard's selection cannot be taken";
        return false;
    }
    return true;
}

// Xlib's events are one C union, read by the member its type names.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
void X11Backend::Answer(const XEvent& event, BackendInput& input) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = display_;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    answer.property = None;
    const auto* const known = std::find(std::begin(requestAtoms_), std::end(requestAtoms_), request.target);
    if (request.selection == instanceAtom_ && request.property != None && known != std::end(requestAtoms_)) {
        XChangeProperty(display_, request.requestor, request.property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kAnswer.data()),
                        static_cast<int>(kAnswer.size()));
        answer.property = request.property;
        const auto kind = static_cast<SessionRequest>(known - std::begin(requestAtoms_));
        input.toggle = input.toggle != (kind == SessionRequest::Toggle);
        input.quit = input.quit || kind == SessionRequest::Quit;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
    XFlush(display_);
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

bool X11Backend::OpenPanel(int32_t width, int32_t height, double scale, Edge edge, std::string& error) {
    panelWidth_ = width;
    panelHeight_ = height;
    panel_ = PanelWindow::Open(display_, format_, width, height, scale, edge, Role::Dock,
                               monitors_.DockMonitor(), error);
    return panel_ != nullptr;
}

void X11Backend::SetPanelShown(bool shown) {
    if (panel_) {
        panel_->SetShown(shown);
    }
}

void X11Backend::Dock(Edge edge) {
    if (panel_) {
        panel_->MoveTo(edge);
    }
}

bool X11Backend::OpenCover(int32_t width, int32_t height, std::string& error) {
    cover_ = PanelWindow::Open(display_, format_, width, height, 0, Edge::Bottom, Role::Cover,
                               monitors_.DockMonitor(), error);
    if (!cover_) {
        return false;
    }
    // Escape closes the cover; the focused program keeps the focus and
    // every other key.
    escapeCode_ = XKeysymToKeycode(display_, XK_Escape);
    if (escapeCode_ != 0) {
        XGrabKey(display_, escapeCode_, AnyModifier, DefaultRootWindow(display_), False, GrabModeAsync,
                 GrabModeAsync);
    }
    return true;
}

void X11Backend::CloseCover() {
    if (cover_ && escapeCode_ != 0) {
        XUngrabKey(display_, escapeCode_, AnyModifier, DefaultRootWindow(display_));
    }
    cover_.reset();
}

void X11Backend::Present(Surface surface, const platform::Bitmap& source, platform::Point origin,
                         const platform::Rect& changed) {
    PanelWindow* window = surface == Surface::Cover ? cover_.get() : panel_.get();
    if (window) {
        window->Present(source, origin, changed);
    }
}

void X11Backend::Play(const std::vector<KeyStroke>& strokes) {
    for (const KeyStroke& stroke : strokes) {
        injector_.Play(stroke);
    }
}

void X11Backend::KeyDown(uint8_t virtualKey) {
    Play(translator_.KeyDown(virtualKey));
}

void X11Backend::KeyUp(uint8_t virtualKey) {
    Play(translator_.KeyUp(virtualKey));
}

void X11Backend::Character(char16_t unit) {
    Play(translator_.Character(unit));
}

void X11Backend::TypeText(platform::TextView text) {
    // After every request before it (the cover's going): the focused
    // program, which kept the focus all along, gets the keys.
    XSync(display_, False);
    Play(translator_.TypeText(text));
}

void X11Backend::ReleaseKeys() {
    Play(translator_.ReleaseAll());
    injector_.RestoreBindings(std::chrono::milliseconds(0));
}

std::string X11Backend::SelectedText(std::chrono::milliseconds timeout) {
    return sessionWindow_ != 0 ? ReadPrimarySelection(display_, sessionWindow_, timeout) : std::string();
}

// Xlib's events are one C union, read by the member its type names.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
BackendInput X11Backend::Poll() {
    BackendInput input;
    input.quit = device::QuitSignalled();
    injector_.NextTurn();
    std::vector<platform::InputEvent> pen;
    // One read of the connection, then what it brought: a pen release goes
    // on to the device without another look at the socket.
    for (int queued = XPending(display_); queued > 0; queued = XEventsQueued(display_, QueuedAlready)) {
        XEvent event;
        XNextEvent(display_, &event);
        // A group switch is read by both: the keys typed and the panel's
        // language follow it.
        const bool keyboardChange = injector_.NoteKeyboardChange(event);
        if ((layoutWatch_ && layoutWatch_->Handle(event)) || keyboardChange) {
            continue;
        }
        if (monitors_.Handle(event)) {
            if (panel_) {
                panel_->Replace(monitors_.DockMonitor(), panelWidth_, panelHeight_);
            }
            continue;
        }
        if (caretWatch_) {
            const std::array<unsigned long, 2> ours = {panel_ ? panel_->handle() : 0,
                                                       cover_ ? cover_->handle() : 0};
            if (caretWatch_->Handle(event, ours, input.caretMoved)) {
                continue;
            }
        }
        if (event.type == KeyPress && cover_ && event.xkey.keycode == escapeCode_) {
            input.cancel = true;
        } else if (event.type == SelectionRequest) {
            Answer(event, input);
        } else if (event.type == SelectionClear && event.xselectionclear.selection == instanceAtom_) {
            input.quit = true;
            input.quitReason = "another program took the keyboard's selection on this display";
        } else if (cover_ && event.xany.window == cover_->handle()) {
            pen.clear();
            cover_->Handle(event, pen);
            for (const platform::InputEvent& one : pen) {
                input.pen.push_back({Surface::Cover, one});
            }
        } else if (panel_ && event.xany.window == panel_->handle()) {
            pen.clear();
            input.quit = panel_->Handle(event, pen) || input.quit;
            for (const platform::InputEvent& one : pen) {
                input.pen.push_back({Surface::Panel, one});
            }
            input.menu = panel_->TakeMenuRequest() || input.menu;
        }
    }
    injector_.FollowMapping();
    if (layoutWatch_) {
        input.systemLanguage = layoutWatch_->TakeChange();
    }
    if (caretWatch_ && caretWatch_->FocusMoved()) {
        input.caretMoved = true;
    }
    if (focusWatcher_) {
        const AtspiFocusWatcher::News news = focusWatcher_->Take();
        if (news.focus && followingFocus_) {
            input.textFocus = news.focus->textField;
            input.privateField = news.focus->privateField;
            input.fieldArea = news.focus->area;
        }
        input.focusUnknown = news.gone;
    }
    return input;
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

void X11Backend::EndTurn() {
    injector_.RestoreBindings(kBindingLife);
}

bool X11Backend::Wait(int milliseconds, int requests) {
    if (injector_.HasBindings()) {
        milliseconds = std::min(milliseconds, kBindingCheckMilliseconds);
    }
    if (XPending(display_) > 0 || device::QuitSignalled()) {
        return true;
    }
    // poll leaves out a negative descriptor.
    pollfd watched[4] = {{ConnectionNumber(display_), POLLIN, 0},
                         {quitSignal_, POLLIN, 0},
                         {requests, POLLIN, 0},
                         {focusWatcher_ ? focusWatcher_->descriptor() : -1, POLLIN, 0}};
    return ::poll(watched, 4, milliseconds) != 0;
}

} // namespace desktop
