// Measures an on-screen keyboard on a Wayland compositor (ours or another),
// as a text field in a window of its own would see it:
//
//   bench_wayland_probe NAME X Y TAPS [ASPECT] -- KEYBOARD COMMAND...
//
// It shows a window with a text field (text-input-v3) that has the focus,
// starts the keyboard and takes the first change of its window's size (the
// keyboard's exclusive zone taking its room, which the compositor makes
// when the keyboard's first frame is shown) as the keyboard's first frame;
// a second later it reads the keyboard's resident memory; then it taps the
// point (X, Y), fractions of the keyboard's panel (as wide as the output,
// or, with ASPECT, its height times ASPECT wide and centred), TAPS times through a
// virtual pointer and times each key's arrival, as committed text or a key
// event, from the button's press (keyboards that type on the press) or its
// release. Prints "NAME map_ms N", "NAME rss_kb N" and "NAME
// press_to_key_us N" or "NAME release_to_key_us N" (the median). With
// PROBE_PROCESS set, the memory is that of the process of that name.
#include "text-input-unstable-v3-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

int64_t Microseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000 + now.tv_nsec / 1000;
}

struct Probe {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwp_text_input_manager_v3* textInputs = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    int32_t windowHeight = 0;
    wl_surface* surface = nullptr;
    bool configured = false;
    bool focused = false;
    int64_t keyArrived = 0; // when the last key or committed text came
    bool textPending = false;
};

Probe probe;

template <typename... Args> void Ignore(Args...) {}

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    const std::string named = interface;
    if (named == wl_compositor_interface.name) {
        probe.compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (named == wl_shm_interface.name) {
        probe.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (named == xdg_wm_base_interface.name) {
        probe.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (named == wl_seat_interface.name && probe.seat == nullptr) {
        probe.seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    } else if (named == wl_output_interface.name && probe.output == nullptr) {
        probe.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (named == zwp_text_input_manager_v3_interface.name) {
        probe.textInputs = static_cast<zwp_text_input_manager_v3*>(
            wl_registry_bind(registry, name, &zwp_text_input_manager_v3_interface, 1));
    } else if (named == zwlr_virtual_pointer_manager_v1_interface.name) {
        probe.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void OutputMode(void*, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        probe.outputWidth = width;
        probe.outputHeight = height;
    }
}

// A white buffer of the window's size, so that the window is shown.
void Draw(int32_t width, int32_t height) {
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int descriptor = memfd_create("probe", MFD_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    void* pixels = ftruncate(descriptor, static_cast<off_t>(size)) == 0
                       ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                       : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        close(descriptor);
        return;
    }
    std::memset(pixels, 0xFF, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(probe.shm, descriptor, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(descriptor);
    wl_surface_attach(probe.surface, buffer, 0, 0);
    wl_surface_damage(probe.surface, 0, 0, width, height);
    wl_surface_commit(probe.surface);
}

void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t height, wl_array*) {
    if (height > 0) {
        probe.windowHeight = height;
    }
}

void SurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    if (!probe.configured) {
        probe.configured = true;
        Draw(probe.outputWidth, probe.windowHeight > 0 ? probe.windowHeight : probe.outputHeight);
    } else {
        wl_surface_commit(probe.surface);
    }
}

void Ping(void*, xdg_wm_base* shell, uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    probe.focused = true;
}

void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        probe.keyArrived = Microseconds();
    }
}

void KeymapEvent(void*, wl_keyboard*, uint32_t, int32_t descriptor, uint32_t) {
    close(descriptor);
}

// A seat without a keyboard gets one when a virtual keyboard appears.
void Capabilities(void*, wl_seat* seat, uint32_t capabilities) {
    static wl_keyboard* keyboard = nullptr;
    static const wl_keyboard_listener listener{
        KeymapEvent,
        KeyboardEnter,
        Ignore<void*, wl_keyboard*, uint32_t, wl_surface*>,
        Key,
        Ignore<void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>,
        Ignore<void*, wl_keyboard*, int32_t, int32_t>};
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard == nullptr) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &listener, nullptr);
    }
}

void TextEnter(void*, zwp_text_input_v3* input, wl_surface*) {
    probe.focused = true;
    zwp_text_input_v3_enable(input);
    zwp_text_input_v3_set_content_type(input, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                       ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    zwp_text_input_v3_commit(input);
}

void CommitString(void*, zwp_text_input_v3*, const char* text) {
    probe.textPending = text != nullptr && *text != '\0';
}

void TextDone(void*, zwp_text_input_v3*, uint32_t) {
    if (probe.textPending) {
        probe.keyArrived = Microseconds();
        probe.textPending = false;
    }
}

// Runs the handlers of what comes within `milliseconds`, or until `until`.
template <typename Until> bool DispatchFor(int milliseconds, Until until) {
    const int64_t end = Microseconds() + int64_t{milliseconds} * 1000;
    while (!until()) {
        wl_display_flush(probe.display);
        const int64_t left = (end - Microseconds()) / 1000;
        if (left <= 0) {
            return false;
        }
        pollfd wait{wl_display_get_fd(probe.display), POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) > 0 && wl_display_dispatch(probe.display) < 0) {
            return false;
        }
        wl_display_dispatch_pending(probe.display);
    }
    return true;
}

// The newest process whose command name is `name` (a keyboard started
// through a wrapper), or -1.
pid_t NewestNamed(const std::string& name) {
    pid_t newest = -1;
    for (pid_t pid = 1; pid < 4194304; ++pid) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string found;
        if (comm && std::getline(comm, found) && found == name) {
            newest = pid;
        }
        if (pid > 65536 && newest > 0) {
            break;
        }
    }
    return newest;
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

int64_t Median(std::vector<int64_t> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const bool withAspect = argc > 6 && std::strcmp(argv[5], "--") != 0;
    const int command = withAspect ? 7 : 6;
    if (argc <= command || std::strcmp(argv[command - 1], "--") != 0) {
        std::fprintf(stderr, "usage: bench_wayland_probe NAME X Y TAPS [ASPECT] -- COMMAND...\n");
        return 2;
    }
    const char* name = argv[1];
    const double atX = std::strtod(argv[2], nullptr);
    const double atY = std::strtod(argv[3], nullptr);
    const int taps = std::atoi(argv[4]);
    const double aspect = withAspect ? std::strtod(argv[5], nullptr) : 0;
    probe.display = wl_display_connect(nullptr);
    if (probe.display == nullptr) {
        std::fprintf(stderr, "probe: no compositor\n");
        return 3;
    }
    static const wl_registry_listener registryListener{Global, Ignore<void*, wl_registry*, uint32_t>};
    wl_registry_add_listener(wl_display_get_registry(probe.display), &registryListener, nullptr);
    wl_display_roundtrip(probe.display);
    if (!probe.compositor || !probe.shm || !probe.shell || !probe.seat || !probe.output ||
        !probe.textInputs || !probe.pointers) {
        std::fprintf(stderr, "probe: the compositor lacks a protocol the probe needs\n");
        return 3;
    }
    static const wl_output_listener outputListener{
        Ignore<void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
               int32_t>,
        OutputMode,
        Ignore<void*, wl_output*>,
        Ignore<void*, wl_output*, int32_t>,
        Ignore<void*, wl_output*, const char*>,
        Ignore<void*, wl_output*, const char*>};
    wl_output_add_listener(probe.output, &outputListener, nullptr);
    static const xdg_wm_base_listener shellListener{Ping};
    xdg_wm_base_add_listener(probe.shell, &shellListener, nullptr);
    static const wl_seat_listener seatListener{Capabilities, Ignore<void*, wl_seat*, const char*>};
    wl_seat_add_listener(probe.seat, &seatListener, nullptr);
    zwp_text_input_v3* text = zwp_text_input_manager_v3_get_text_input(probe.textInputs, probe.seat);
    static const zwp_text_input_v3_listener textListener{
        TextEnter,
        Ignore<void*, zwp_text_input_v3*, wl_surface*>,
        Ignore<void*, zwp_text_input_v3*, const char*, int32_t, int32_t>,
        CommitString,
        Ignore<void*, zwp_text_input_v3*, uint32_t, uint32_t>,
        TextDone};
    zwp_text_input_v3_add_listener(text, &textListener, nullptr);
    wl_display_roundtrip(probe.display);

    probe.surface = wl_compositor_create_surface(probe.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(probe.shell, probe.surface);
    static const xdg_surface_listener surfaceListener{SurfaceConfigure};
    xdg_surface_add_listener(shellSurface, &surfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    static const xdg_toplevel_listener toplevelListener{ToplevelConfigure, Ignore<void*, xdg_toplevel*>,
                                                        Ignore<void*, xdg_toplevel*, int32_t, int32_t>,
                                                        Ignore<void*, xdg_toplevel*, wl_array*>};
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "probe");
    wl_surface_commit(probe.surface);
    // The text field's focus comes once a keyboard of the seat exists: it
    // may come only with the keyboard's own virtual keyboard.
    if (!DispatchFor(5000, [] { return probe.configured; })) {
        std::fprintf(stderr, "probe: the window was not shown\n");
        return 1;
    }
    DispatchFor(300, [] { return false; });
    const int32_t fullHeight = probe.windowHeight;

    const int64_t started = Microseconds();
    const pid_t keyboard = fork();
    if (keyboard == 0) {
        // A group of its own, so that the keyboard ends with whatever its
        // command started (a D-Bus session, a shell).
        setpgid(0, 0);
        execvp(argv[command], argv + command);
        _exit(127);
    }
    if (!DispatchFor(30000, [&] { return probe.windowHeight > 0 && probe.windowHeight < fullHeight; })) {
        std::fprintf(stderr, "probe: %s took no room within 30 s\n", name);
        kill(-keyboard, SIGTERM);
        waitpid(keyboard, nullptr, 0);
        return 1;
    }
    std::printf("%s map_ms %.1f\n", name, static_cast<double>(Microseconds() - started) / 1000);
    DispatchFor(1000, [] { return false; });
    // PROBE_PROCESS names the keyboard's process when a wrapper starts it.
    const char* process = std::getenv("PROBE_PROCESS");
    std::printf("%s rss_kb %ld\n", name,
                ResidentKilobytes(process != nullptr && *process != '\0' ? NewestNamed(process) : keyboard));

    // The panel is the room the window lost, at the bottom: as wide as the
    // output, or centred at its own proportions.
    const int32_t panelTop = probe.windowHeight;
    const int32_t panelHeight = fullHeight - probe.windowHeight;
    const double panelWidth = aspect > 0 ? panelHeight * aspect : probe.outputWidth;
    const auto x = static_cast<uint32_t>((probe.outputWidth - panelWidth) / 2 + atX * panelWidth);
    const auto y = static_cast<uint32_t>(panelTop + atY * panelHeight);
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(probe.pointers, probe.seat);
    std::vector<int64_t> onPress;
    std::vector<int64_t> onRelease;
    for (int tap = 0; tap < taps; ++tap) {
        auto time = [] { return static_cast<uint32_t>(Microseconds() / 1000); };
        // Moved onto the point each time: some keyboards pick the key on motion.
        for (const uint32_t at : {x + 2, x}) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, time(), at, y,
                                                    static_cast<uint32_t>(probe.outputWidth),
                                                    static_cast<uint32_t>(fullHeight));
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        DispatchFor(100, [] { return false; });
        probe.keyArrived = 0;
        const int64_t pressed = Microseconds();
        zwlr_virtual_pointer_v1_button(pointer, time(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        if (DispatchFor(150, [] { return probe.keyArrived != 0; })) {
            onPress.push_back(probe.keyArrived - pressed);
        }
        const bool typedOnPress = probe.keyArrived != 0;
        probe.keyArrived = 0;
        const int64_t released = Microseconds();
        zwlr_virtual_pointer_v1_button(pointer, time(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        if (DispatchFor(500, [] { return probe.keyArrived != 0; }) && !typedOnPress) {
            onRelease.push_back(probe.keyArrived - released);
        }
        DispatchFor(150, [] { return false; });
    }
    if (onPress.size() > onRelease.size()) {
        std::printf("%s press_to_key_us %lld (%zu of %d taps)\n", name,
                    static_cast<long long>(Median(onPress)), onPress.size(), taps);
    } else {
        std::printf("%s release_to_key_us %lld (%zu of %d taps)\n", name,
                    static_cast<long long>(Median(onRelease)), onRelease.size(), taps);
    }
    kill(-keyboard, SIGTERM);
    waitpid(keyboard, nullptr, 0);
    // What the group leaves behind (a keyboard under a wrapper) goes too, so
    // that the next keyboard finds the seat's input method free.
    DispatchFor(300, [] { return false; });
    kill(-keyboard, SIGKILL);
    return 0;
}
