/*
 * Opens the compositor connection, binds the interfaces it advertises and keeps the list of
 * outputs current while events are dispatched. Connect drives the set-up: it installs the registry
 * listener, and its round trips run Global, which binds what is wanted, then the output handlers,
 * which fill in sizes and scales. Later events reach the same static handlers through ReadEvents,
 * with the connection as their data pointer. A handler that changes or removes a known output
 * raises the generation counter, so a follower can compare numbers instead of registering a
 * callback.
 */
#include "desktop/wayland/WaylandConnection.h"

#include "input-method-unstable-v2-client.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace desktop {

namespace {

// The newest version of each interface the keyboard is written for.
constexpr uint32_t kCompositorVersion = 4; // buffer damage
constexpr uint32_t kSeatVersion = 5;       // pointer frames, touch shapes
constexpr uint32_t kOutputVersion = 2;     // scale and done
constexpr uint32_t kLayerShellVersion = 3; // destroy
constexpr uint32_t kVirtualPointerVersion = 2;

// Binds at the lower of the two versions, because asking for more than the compositor advertises
// is a protocol error that ends the connection. With 4 wanted, an offer of 6 binds 4 and an offer
// of 3 binds 3.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// These handlers do nothing but must exist: libwayland aborts when an event arrives whose listener
// entry is null.
void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputText(void*, wl_output*, const char*) {}

} // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::Connect(Needs needs, std::string& error) {
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection());
    connection->display_ = wl_display_connect(nullptr);
    if (connection->display_ == nullptr) {
        error = "no Wayland compositor can be reached (is WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    // Static because libwayland keeps the pointer to the listener instead of copying the table.
    static const wl_registry_listener registryListener{Global, GlobalRemove};
    connection->registry_ = wl_display_get_registry(connection->display_);
    wl_registry_add_listener(connection->registry_, &registryListener, connection.get());
    // Each round trip waits until the compositor has handled all earlier requests. The first
    // delivers the globals, and Global sends the bind requests while it runs; only the second can
    // therefore bring the events of the outputs just bound.
    if (!connection->Roundtrip() || !connection->Roundtrip()) {
        error = "the Wayland compositor closed the connection";
        return nullptr;
    }
    const WaylandConnection& c = *connection;
    std::string missing;
    // Collects every absent interface before failing, so the error names them all at once, for
    // example "wl_shm, wl_output".
    auto need = [&missing](bool present, const char* interface) {
        if (!present) {
            missing += missing.empty() ? interface : std::string(", ") + interface;
        }
    };
    need(c.seat_ != nullptr, "wl_seat");
    if (needs == Needs::Keyboard) {
        need(c.compositor_ != nullptr, "wl_compositor");
        need(c.shm_ != nullptr, "wl_shm");
        need(c.layerShell_ != nullptr, "zwlr_layer_shell_v1");
        need(c.inputMethods_ != nullptr, "zwp_input_method_manager_v2");
        need(c.virtualKeyboards_ != nullptr, "zwp_virtual_keyboard_manager_v1");
    } else {
        need(c.virtualPointers_ != nullptr, "zwlr_virtual_pointer_manager_v1");
    }
    need(!c.outputs_.empty(), "wl_output");
    if (!missing.empty()) {
        error = "the Wayland compositor lacks " + missing;
        return nullptr;
    }
    return connection;
}

WaylandConnection::~WaylandConnection() {
    // Connect drops a connection whose display never opened, so the destructor also runs with
    // nothing to release.
    if (display_ == nullptr) {
        return;
    }
    for (WaylandOutput& output : outputs_) {
        wl_output_destroy(output.output);
    }
    if (virtualPointers_ != nullptr) {
        zwlr_virtual_pointer_manager_v1_destroy(virtualPointers_);
    }
    if (virtualKeyboards_ != nullptr) {
        zwp_virtual_keyboard_manager_v1_destroy(virtualKeyboards_);
    }
    if (inputMethods_ != nullptr) {
        zwp_input_method_manager_v2_destroy(inputMethods_);
    }
    if (layerShell_ != nullptr) {
        zwlr_layer_shell_v1_destroy(layerShell_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (shm_ != nullptr) {
        wl_shm_destroy(shm_);
    }
    if (compositor_ != nullptr) {
        wl_compositor_destroy(compositor_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    // The destroy requests above are only queued; they are flushed here because disconnecting
    // closes the socket without sending them. Every proxy has to be gone before the display is.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

// Runs once for each advertised global, also for one that appears after start-up, such as a
// monitor plugged in later. Interfaces not named here are ignored, and outputs are the only kind
// of which several are kept.
void WaylandConnection::Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    const std::string_view named(interface);
    if (named == wl_compositor_interface.name && self->compositor_ == nullptr) {
        self->compositor_ =
            Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
    } else if (named == wl_shm_interface.name && self->shm_ == nullptr) {
        self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (named == wl_seat_interface.name && self->seat_ == nullptr) {
        // The first seat: the one the user types with on a single-seat desktop.
        self->seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
    } else if (named == wl_output_interface.name) {
        static const wl_output_listener listener{OutputGeometry, OutputMode, OutputDone,
                                                 OutputScale,    OutputText, OutputText};
        WaylandOutput output;
        // The registry's number for this global is kept because a removal event carries nothing
        // else to identify the output.
        output.name = name;
        output.output = Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
        // The listener gets the connection, not the list element: the vector moves its elements
        // when it grows or one is erased, so the handlers look the output up by its proxy.
        wl_output_add_listener(output.output, &listener, self);
        self->outputs_.push_back(output);
    } else if (named == zwlr_layer_shell_v1_interface.name) {
        self->layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version,
                                                      kLayerShellVersion);
    } else if (named == zwp_input_method_manager_v2_interface.name) {
        self->inputMethods_ = Bind<zwp_input_method_manager_v2>(
            registry, name, &zwp_input_method_manager_v2_interface, version, 1);
    } else if (named == zwp_virtual_keyboard_manager_v1_interface.name) {
        self->virtualKeyboards_ = Bind<zwp_virtual_keyboard_manager_v1>(
            registry, name, &zwp_virtual_keyboard_manager_v1_interface, version, 1);
    } else if (named == zwlr_virtual_pointer_manager_v1_interface.name) {
        self->virtualPointers_ = Bind<zwlr_virtual_pointer_manager_v1>(
            registry, name, &zwlr_virtual_pointer_manager_v1_interface, version, kVirtualPointerVersion);
    }
}

// Only outputs are followed here; the number of any other global matches no entry and changes
// nothing. Erasing moves later outputs forward, so when the first of two goes, the second becomes
// FirstOutput, and pointers obtained earlier must not be used any more.
void WaylandConnection::GlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    auto& outputs = self->outputs_;
    const auto gone = std::find_if(outputs.begin(), outputs.end(),
                                   [name](const WaylandOutput& o) { return o.name == name; });
    if (gone != outputs.end()) {
        wl_output_destroy(gone->output);
        outputs.erase(gone);
        ++self->outputGeneration_;
    }
}

WaylandOutput* WaylandConnection::OutputOf(wl_output* output) {
    const auto found = std::find_if(outputs_.begin(), outputs_.end(),
                                    [output](const WaylandOutput& o) { return o.output == output; });
    return found == outputs_.end() ? nullptr : &*found;
}

void WaylandConnection::OutputMode(void* data, wl_output* output, uint32_t flags, int32_t width,
                                   int32_t height, int32_t) {
    auto* self = static_cast<WaylandConnection*>(data);
    WaylandOutput* known = self->OutputOf(output);
    // A compositor may also list modes that are not in use; only the one flagged as current gives
    // the output's size.
    if (known != nullptr && (flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        known->pixelWidth = width;
        known->pixelHeight = height;
        ++self->outputGeneration_;
    }
}

void WaylandConnection::OutputScale(void* data, wl_output* output, int32_t factor) {
    auto* self = static_cast<WaylandConnection*>(data);
    // The logical size divides by the scale, so a factor below 1 is refused and the former value
    // stays. A 2560x1440 mode at scale 2 becomes 1280x720 logical units.
    if (WaylandOutput* known = self->OutputOf(output); known != nullptr && factor >= 1) {
        known->scale = factor;
        ++self->outputGeneration_;
    }
}

// The pointer leads into the vector and holds only until an output is added or removed, so fetch
// it again after dispatching events.
const WaylandOutput* WaylandConnection::FirstOutput() const {
    return outputs_.empty() ? nullptr : &outputs_.front();
}

int WaylandConnection::Descriptor() const {
    return wl_display_get_fd(display_);
}

bool WaylandConnection::ReadEvents() {
    // Nonzero means that events already read still wait in the queue. Those are dispatched first
    // and the socket is left alone; unread data keeps it readable, so the next wait returns at
    // once.
    if (wl_display_prepare_read(display_) != 0) {
        return DispatchPending();
    }
    // Reading ends the intent announced by the prepare call whether it succeeds or fails, so
    // neither path has to cancel it.
    if (wl_display_read_events(display_) != 0) {
        return false;
    }
    return DispatchPending();
}

bool WaylandConnection::DispatchPending() {
    // The second test catches an error already recorded on the display, such as a protocol error;
    // it is permanent, so every later call reports the loss too.
    return wl_display_dispatch_pending(display_) >= 0 && wl_display_get_error(display_) == 0;
}

bool WaylandConnection::Flush() {
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) {
            return false;
        }
        // The compositor is slow to read: wait until the socket takes more.
        pollfd descriptor{Descriptor(), POLLOUT, 0};
        // The limit of one second applies to each wait, not to the whole flush: a compositor that
        // keeps taking data may need several turns. A timeout or a failed poll counts as a lost
        // connection.
        if (poll(&descriptor, 1, 1000) <= 0) {
            return false;
        }
    }
    return wl_display_get_error(display_) == 0;
}

// Blocks until the compositor answers, and runs event handlers meanwhile, so state such as the
// output list can change during the call.
bool WaylandConnection::Roundtrip() {
    return wl_display_roundtrip(display_) >= 0;
}

} // namespace desktop
