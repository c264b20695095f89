// One connection to the Wayland compositor and the globals the keyboard
// binds: compositor, shared memory, the seat, the outputs, the layer shell,
// the input method and virtual keyboard managers (and the virtual pointer
// manager for the test tool). Dispatching is the caller's: Descriptor()
// to wait on, ReadEvents() after it is readable, Flush() before waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct zwlr_layer_shell_v1;
struct zwp_input_method_manager_v2;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_virtual_pointer_manager_v1;

namespace desktop {

struct WaylandOutput {
    wl_output* output = nullptr;
    uint32_t name = 0;
    int32_t pixelWidth = 0; // the current mode
    int32_t pixelHeight = 0;
    int32_t scale = 1;
    int32_t LogicalWidth() const { return pixelWidth / scale; }
    int32_t LogicalHeight() const { return pixelHeight / scale; }
};

class WaylandConnection {
  public:
    // Connects to $WAYLAND_DISPLAY and binds the globals (two round trips:
    // the globals, then the outputs' modes and scales). Null with `error`
    // when there is no compositor or it lacks what `needs` names.
    enum class Needs { Keyboard, Pointer };
    static std::unique_ptr<WaylandConnection> Connect(Needs needs, std::string& error);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    wl_seat* seat() const { return seat_; }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    zwp_input_method_manager_v2* inputMethods() const { return inputMethods_; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboards() const { return virtualKeyboards_; }
    zwlr_virtual_pointer_manager_v1* virtualPointers() const { return virtualPointers_; }
    // The first output the compositor announced (null before any).
    const WaylandOutput* FirstOutput() const;
    // Counts changes of any output's mode or scale, for followers to notice.
    uint64_t OutputGeneration() const { return outputGeneration_; }

    int Descriptor() const;
    // Reads what the compositor sent and runs the handlers; false once the
    // connection is lost (the compositor went away or refused a request).
    bool ReadEvents();
    // Runs handlers of events already read; false once the connection is lost.
    bool DispatchPending();
    // Sends what is queued; false once the connection is lost.
    bool Flush();
    bool Roundtrip();

  private:
    WaylandConnection() = default;
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);
    static void OutputMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height,
                           int32_t refresh);
    static void OutputScale(void* data, wl_output* output, int32_t factor);
    WaylandOutput* OutputOf(wl_output* output);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwp_input_method_manager_v2* inputMethods_ = nullptr;
    zwp_virtual_keyboard_manager_v1* virtualKeyboards_ = nullptr;
    zwlr_virtual_pointer_manager_v1* virtualPointers_ = nullptr;
    std::vector<WaylandOutput> outputs_;
    uint64_t outputGeneration_ = 0;
};

} // namespace desktop
