/*
 * Runs the on-screen keyboard on a Wayland desktop in turns driven by the caller: Wait sleeps
 * until a descriptor is readable, Poll gathers pen, focus, control and quit input into one
 * BackendInput, and EndTurn flushes what the turn has requested. Keys pass through the translator,
 * whose strokes the key output plays, and are flushed at once. All this needs a backend opened for
 * typing, since otherwise there is no connection. A broken connection sets lost_, which is not
 * reset, and the next Poll reports it as a quit.
 */
#include "desktop/wayland/WaylandBackend.h"

#include "desktop/KeyTranslator.h"
#include "desktop/SettingsSocket.h"
#include "desktop/wayland/InputMethod.h"
#include "desktop/wayland/LayerPanel.h"
#include "desktop/wayland/VirtualKeyboard.h"
#include "desktop/wayland/WaylandConnection.h"
#include "desktop/wayland/WaylandKeyOutput.h"
#include "desktop/wayland/WaylandPen.h"
#include "device/QuitSignals.h"

#include <cstdlib>
#include <poll.h>
#include <string>

namespace desktop {

namespace {

// "KIND X Y W H PW PH": where the surface's picture is on the output
// (logical pixels) and its own size.
std::string PlacementAnswer(const char* what, const LayerPanel& panel) {
    const PanelPlacement place = panel.Placement();
    const platform::Size picture = panel.PictureSize();
    return std::string(what) + ' ' + std::to_string(place.x) + ' ' + std::to_string(place.y) + ' ' +
           std::to_string(place.width) + ' ' + std::to_string(place.height) + ' ' +
           std::to_string(picture.cx) + ' ' + std::to_string(picture.cy);
}

// The device's CR LF line breaks are the desktop's line feeds.
std::string DesktopText(platform::TextView text) {
    const std::string utf8 = platform::ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone or
        // final CR stays. Going byte by byte cannot split a character, because UTF-8 never uses
        // these two values inside a longer one.
        if (utf8[i] != '\r' || i + 1 >= utf8.size() || utf8[i + 1] != '\n') {
            out += utf8[i];
        }
    }
    return out;
}

} // namespace

WaylandBackend::WaylandBackend() = default;

WaylandBackend::~WaylandBackend() {
    // The surfaces and devices go before the connection they live on.
    cover_.reset();
    panel_.reset();
    pen_.reset();
    // The key output was built on the keyboard and the input method, so it goes before them.
    output_.reset();
    keyboard_.reset();
    method_.reset();
    // Sends the requests queued by the destructors above; a lost connection could not carry them.
    if (connection_ && !lost_) {
        connection_->Flush();
    }
}

std::unique_ptr<WaylandBackend> WaylandBackend::Open(bool typing, std::string& error) {
    std::unique_ptr<WaylandBackend> backend(new WaylandBackend());
    // Without typing there is no connection, which is enough for AskRunningKeyboard and OutputSize
    // (then 0 x 0). Calls that type, open a surface or poll would dereference null.
    if (!typing) {
        return backend;
    }
    backend->connection_ = WaylandConnection::Connect(WaylandConnection::Needs::Keyboard, error);
    if (!backend->connection_) {
        return nullptr;
    }
    WaylandConnection& connection = *backend->connection_;
    // The input method and the keymap first: both reach the compositor in
    // the round trip below, before any key can be sent.
    backend->method_ = std::make_unique<InputMethod>(connection);
    backend->keyboard_ = std::make_unique<VirtualKeyboard>(connection);
    backend->output_ = std::make_unique<WaylandKeyOutput>(*backend->method_, *backend->keyboard_);
    backend->translator_ = std::make_unique<KeyTranslator>();
    backend->pen_ = std::make_unique<WaylandPen>(connection.seat());
    // The round trip also brings in the compositor's replies to the requests above, so
    // ClaimSession can ask the input method about its state straight afterwards.
    if (!connection.Roundtrip()) {
        error = "the Wayland compositor closed the connection";
        return nullptr;
    }
    // The descriptor is kept for Wait, so that a quit signal ends the sleep.
    backend->quitSignal_ = device::CatchQuitSignals();
    return backend;
}

platform::Size WaylandBackend::OutputSize() const {
    const WaylandOutput* output = connection_ ? connection_->FirstOutput() : nullptr;
    return output != nullptr ? platform::Size{output->pixelWidth, output->pixelHeight} : platform::Size{};
}

bool WaylandBackend::AskRunningKeyboard(SessionRequest request) {
    const char* asked = request == SessionRequest::Toggle ? "toggle"
                        : request == SessionRequest::Quit ? "quit"
                                                          : "ping";
    // The running keyboard gives this reply from Answer, during its own Poll; anything else counts
    // as no keyboard running.
    return SendSettingsRequest(asked, kControlChannel) == "ok";
}

bool WaylandBackend::ClaimSession(std::string& error) {
    // Checked before the socket is made, so that a keyboard that cannot serve the seat never takes
    // the control channel.
    if (!method_->Available()) {
        error = "another input method already serves this seat";
        return false;
    }
    std::string problem;
    std::optional<SettingsServer> server = SettingsServer::Listen(problem, kControlChannel);
    if (!server) {
        // Another keyboard answers there (AskRunningKeyboard found none a
        // moment ago: it has just started), or no socket can be made.
        if (SendSettingsRequest("ping", kControlChannel) == "ok") {
            error = "a keyboard already runs on this display";
            return false;
        }
        std::fprintf(stderr, "quillet-desktop: %s (this keyboard cannot be asked to show, hide or end)\n",
                     problem.c_str());
        // Going on without the socket is allowed: control_ stays null, and Poll and Wait then
        // leave it out.
        return true;
    }
    control_ = std::make_unique<SettingsServer>(std::move(*server));
    return true;
}

bool WaylandBackend::OpenPanel(int32_t width, int32_t height, double scale, Edge edge, std::string&) {
    panel_ = std::make_unique<LayerPanel>(*connection_, width, height, scale, edge, Surface::Panel);
    return true;
}

void WaylandBackend::SetPanelShown(bool shown) {
    if (!shown) {
        // The pen is told before the surface goes, while the panel it may be on is still whole.
        pen_->Forget(panel_.get());
    }
    panel_->SetShown(shown);
}

void WaylandBackend::Dock(Edge edge) {
    panel_->MoveTo(edge);
}

bool WaylandBackend::OpenCover(int32_t width, int32_t height, std::string&) {
    // Scale 0 makes the picture span the output's width.
    cover_ = std::make_unique<LayerPanel>(*connection_, width, height, 0, Edge::Bottom, Surface::Cover);
    return true;
}

void WaylandBackend::CloseCover() {
    // Must come before the reset, which destroys the panel this pointer refers to.
    pen_->Forget(cover_.get());
    cover_.reset();
}

void WaylandBackend::Present(Surface surface, const platform::Bitmap& source, platform::Point origin,
                             const platform::Rect& changed) {
    LayerPanel* shown = surface == Surface::Cover ? cover_.get() : panel_.get();
    // A frame for a surface that is not open is dropped.
    if (shown != nullptr) {
        shown->Present(source, origin, changed);
    }
}

// A key leaves at once, ahead of the panel's repaint in the same turn: the
// program typed into is not kept waiting behind the drawing.
void WaylandBackend::SendNow() {
    if (!lost_ && !connection_->Flush()) {
        lost_ = true;
    }
}

void WaylandBackend::KeyDown(uint8_t virtualKey) {
    // One key may translate to several strokes; they are played in order and leave in a single
    // flush.
    for (const KeyStroke& stroke : translator_->KeyDown(virtualKey)) {
        output_->Play(stroke);
    }
    SendNow();
}

void WaylandBackend::KeyUp(uint8_t virtualKey) {
    for (const KeyStroke& stroke : translator_->KeyUp(virtualKey)) {
        output_->Play(stroke);
    }
    SendNow();
}

void WaylandBackend::Character(char16_t unit) {
    for (const KeyStroke& stroke : translator_->Character(unit)) {
        output_->Play(stroke);
    }
    SendNow();
}

void WaylandBackend::TypeText(platform::TextView text) {
    // Into a text field in one commit; elsewhere key by key.
    if (method_->Active()) {
        // Neither path of this method flushes: the text leaves with the next flush, at the latest
        // in EndTurn or Wait.
        method_->Commit(DesktopText(text));
        return;
    }
    for (const KeyStroke& stroke : translator_->TypeText(text)) {
        output_->Play(stroke);
    }
}

void WaylandBackend::ReleaseKeys() {
    for (const KeyStroke& stroke : translator_->ReleaseAll()) {
        output_->Play(stroke);
    }
    if (!lost_) {
        connection_->Flush();
    }
}

std::string WaylandBackend::SelectedText(std::chrono::milliseconds) {
    // A secret field's text is never taken anywhere.
    return method_->Kind().Sensitive() ? std::string() : method_->Selection();
}

// Runs inside Poll while the control socket is served. Toggle and quit only set flags in the input
// that Poll is about to return, so the asker gets its "ok" before the request has been carried
// out.
std::string WaylandBackend::Answer(std::string_view request, BackendInput& input) {
    if (request == "ping") {
        return "ok";
    }
    if (request == "toggle") {
        input.toggle = true;
        return "ok";
    }
    if (request == "quit") {
        input.quit = true;
        input.quitReason = "another invocation asked the keyboard to end";
        return "ok";
    }
    if (request == "place") {
        // An open cover lies over the docked panel, so its place is the one given.
        if (cover_) {
            return PlacementAnswer("cover", *cover_);
        }
        // A panel that is shown but has no width yet has no place to report, and counts as hidden.
        return panel_ && panel_->Shown() && panel_->Placement().width > 0 ? PlacementAnswer("dock", *panel_)
                                                                          : "hidden";
    }
    return "unknown request";
}

BackendInput WaylandBackend::Poll() {
    BackendInput input;
    if (!lost_) {
        pollfd readable{connection_->Descriptor(), POLLIN, 0};
        const bool ready = poll(&readable, 1, 0) > 0;
        // With nothing to read, events that are already queued are still dispatched. Either call
        // failing means the connection is gone.
        lost_ = !(ready ? connection_->ReadEvents() : connection_->DispatchPending());
    }
    if (lost_) {
        std::fprintf(stderr, "quillet-desktop: the Wayland compositor went away\n");
        input.quit = true;
        return input;
    }
    // Assigned before the control socket is served, as it would otherwise wipe out a quit asked
    // for there.
    input.quit = device::QuitSignalled();
    if (control_) {
        pollfd waiting{control_->descriptor(), POLLIN, 0};
        if (poll(&waiting, 1, 0) > 0) {
            control_->Serve([&](std::string_view request) { return Answer(request, input); });
        }
    }
    for (const auto& [panel, surface] :
         {std::pair{panel_.get(), Surface::Panel}, std::pair{cover_.get(), Surface::Cover}}) {
        if (panel == nullptr) {
            continue;
        }
        panel->FollowOutput();
        for (const platform::InputEvent& event : panel->TakePen()) {
            input.pen.push_back({surface, event});
        }
        // TakeMenuRequest stands first so that it runs, and clears the flag, on each surface. A
        // request on the cover is thus used up without opening the menu, and one on the panel
        // survives the cover's turn.
        input.menu = (panel->TakeMenuRequest() && surface == Surface::Panel) || input.menu;
    }
    // The counter spares the comparisons below when the input method has reported nothing new.
    // Focus and privacy are passed on only when they differ from what was last reported.
    if (method_->Changes() != seenChanges_) {
        seenChanges_ = method_->Changes();
        const bool focus = method_->Active();
        if (reportedFocus_ != focus) {
            input.textFocus = focus;
            // Another field, or none: the word being typed is not this one's.
            input.caretMoved = true;
            reportedFocus_ = focus;
        }
        const bool secret = method_->Kind().Sensitive();
        if (reportedPrivate_ != secret) {
            input.privateField = secret;
            reportedPrivate_ = secret;
        }
        // The text of a secret field is held back here, as its selection is in SelectedText.
        if (const std::optional<std::string> before = method_->TextBeforeCursor(); before && !secret) {
            input.textBeforeCaret = platform::FromUtf8(*before);
        }
    }
    return input;
}

void WaylandBackend::EndTurn() {
    if (!lost_ && !connection_->Flush()) {
        lost_ = true;
    }
}

bool WaylandBackend::Wait(int milliseconds, int requests) {
    // Returning true at once sends the caller on to Poll, which reports the quit, instead of
    // sleeping through it.
    if (lost_ || device::QuitSignalled()) {
        return true;
    }
    // Requests still in the buffer must leave before the sleep, or the compositor could not answer
    // them and wake this call.
    if (!connection_->Flush()) {
        lost_ = true;
        return true;
    }
    // A descriptor of -1, as for a missing control socket, is ignored by poll.
    pollfd watched[4] = {{connection_->Descriptor(), POLLIN, 0},
                         {control_ ? control_->descriptor() : -1, POLLIN, 0},
                         {quitSignal_, POLLIN, 0},
                         {requests, POLLIN, 0}};
    // False means that the time ran out or that poll itself failed, for instance when a signal
    // interrupted it.
    return ::poll(watched, 4, milliseconds) > 0;
}

} // namespace desktop
