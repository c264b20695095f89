#include "desktop/AtspiFocusWatcher.h"

#include <atspi/atspi.h>
#include <cstdio>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

// How long one call to a program on the bus may take; a program that hangs
// costs the watcher this much, never the keyboard.
constexpr int kCallTimeoutMs = 800;
// How often the watcher looks whether the bus is still there.
constexpr unsigned kBusCheckSeconds = 1;

// GLib's objects are freed by the calls made for them.
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using ErrorHolder = std::unique_ptr<GError, GErrorFree>;
template <typename T> using GObjectHolder = std::unique_ptr<T, GObjectUnref>;

} // namespace

struct AtspiFocusWatcher::Shared {
    pid_t ownProcess = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    // The bus as first reached: libatspi reaches for a new one when it is
    // asked after the first went away, and the watcher tells no more then.
    DBusConnection* bus = nullptr;
    std::mutex lock;
    News news; // under lock
    std::thread thread;

    void Hand(const News& more) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (more.focus) {
                news.focus = more.focus;
            }
            news.gone = news.gone || more.gone;
        }
        const char byte = 1;
        // A full pipe already wakes the keyboard.
        [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    }

    // What the object that took the focus is; nothing when it cannot be
    // told (it went away while asked, or it is the keyboard's own).
    std::optional<FocusReport> Describe(AtspiAccessible* object) const {
        GError* raw = nullptr;
        const guint process = atspi_accessible_get_process_id(object, &raw);
        ErrorHolder error(raw);
        if (error || static_cast<pid_t>(process) == ownProcess) {
            return std::nullopt;
        }
        raw = nullptr;
        const AtspiRole role = atspi_accessible_get_role(object, &raw);
        error.reset(raw);
        if (error) {
            return std::nullopt;
        }
        const GObjectHolder<AtspiStateSet> states(atspi_accessible_get_state_set(object));
        const bool editable = states && atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE);
        FocusReport report;
        report.privateField = role == ATSPI_ROLE_PASSWORD_TEXT;
        report.textField = editable || report.privateField;
        if (report.textField) {
            if (const GObjectHolder<AtspiComponent> component(atspi_accessible_get_component_iface(object));
                component) {
                raw = nullptr;
                AtspiRect* extents =
                    atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &raw);
                error.reset(raw);
                if (extents != nullptr) {
                    if (!error && extents->width > 0 && extents->height > 0) {
                        report.area = platform::Rect{extents->x, extents->y, extents->x + extents->width,
                                                     extents->y + extents->height};
                    }
                    g_free(extents);
                }
            }
        }
        return report;
    }

    static void OnFocus(AtspiEvent* event, void* data) {
        auto* shared = static_cast<Shared*>(data);
        if (event->source != nullptr) {
            if (event->detail1 != 0) {
                if (std::optional<FocusReport> report = shared->Describe(event->source)) {
                    shared->Hand({report, false});
                }
            } else {
                // Left; what takes the focus next says so on its own, within
                // the policy's delay.
                shared->Hand({FocusReport{}, false});
            }
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    static gboolean CheckBus(void* data) {
        auto* shared = static_cast<Shared*>(data);
        if (!dbus_connection_get_is_connected(shared->bus)) {
            std::fprintf(stderr,
                         "quillet-desktop: the accessibility bus went away; the keyboard stays shown\n");
            shared->Hand({std::nullopt, true});
            g_main_loop_quit(shared->loop);
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }

    void Run() {
        g_main_context_push_thread_default(context);
        atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
        if (atspi_init() > 1 || (bus = atspi_get_a11y_bus()) == nullptr) {
            std::fprintf(stderr,
                         "quillet-desktop: no accessibility bus: the keyboard cannot tell when a text "
                         "field has the focus and stays shown\n");
            Hand({std::nullopt, true});
            g_main_context_pop_thread_default(context);
            return;
        }
        dbus_connection_ref(bus);
        atspi_set_main_context(context);
        AtspiEventListener* listener = atspi_event_listener_new(OnFocus, this, nullptr);
        GError* raw = nullptr;
        atspi_event_listener_register(listener, "object:state-changed:focused", &raw);
        const ErrorHolder error(raw);
        if (error) {
            std::fprintf(stderr,
                         "quillet-desktop: the focus cannot be followed on the accessibility bus (%s); "
                         "the keyboard stays shown\n",
                         error->message);
            Hand({std::nullopt, true});
        } else {
            GSource* check = g_timeout_source_new_seconds(kBusCheckSeconds);
            g_source_set_callback(check, CheckBus, this, nullptr);
            g_source_attach(check, context);
            g_source_unref(check);
            g_main_loop_run(loop);
            atspi_event_listener_deregister(listener, "object:state-changed:focused", nullptr);
        }
        g_object_unref(listener);
        dbus_connection_unref(bus);
        g_main_context_pop_thread_default(context);
    }
};

AtspiFocusWatcher::AtspiFocusWatcher(pid_t ownProcess) : shared_(std::make_unique<Shared>()) {
    shared_->ownProcess = ownProcess;
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        shared_->news.gone = true;
        return;
    }
    shared_->wakeRead = ends[0];
    shared_->wakeWrite = ends[1];
    shared_->context = g_main_context_new();
    shared_->loop = g_main_loop_new(shared_->context, FALSE);
    shared_->thread = std::thread([shared = shared_.get()]() { shared->Run(); });
}

AtspiFocusWatcher::~AtspiFocusWatcher() {
    if (shared_->thread.joinable()) {
        // Quit from inside the loop, so that a quit before the loop runs is
        // not lost.
        g_main_context_invoke(
            shared_->context,
            [](void* loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            shared_->loop);
        g_main_loop_quit(shared_->loop);
        shared_->thread.join();
    }
    if (shared_->loop != nullptr) {
        g_main_loop_unref(shared_->loop);
        g_main_context_unref(shared_->context);
    }
    for (const int end : {shared_->wakeRead, shared_->wakeWrite}) {
        if (end >= 0) {
            close(end);
        }
    }
}

int AtspiFocusWatcher::descriptor() const {
    return shared_->wakeRead;
}

AtspiFocusWatcher::News AtspiFocusWatcher::Take() {
    char drain[64];
    while (shared_->wakeRead >= 0 && read(shared_->wakeRead, drain, sizeof drain) > 0) {
    }
    const std::lock_guard<std::mutex> hold(shared_->lock);
    return std::exchange(shared_->news, News{});
}

} // namespace desktop
