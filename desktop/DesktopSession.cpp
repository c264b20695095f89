#include "desktop/DesktopSession.h"

#include "desktop/FullScreenKeyboard.h"
#include "desktop/KeyInjector.h"
#include "desktop/KeyTranslator.h"
#include "device/Handheld.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FontCatalog.h"
#include "platform/FontMatchCache.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "skin/InstalledLanguages.h"
#include "skin/ModuleValues.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <optional>
#include <poll.h>

namespace desktop {

namespace {

// The running keyboard owns this selection; another invocation finds it
// through the selection and leaves its settings in this property.
constexpr const char* kInstanceSelection = "_QUILLET_DESKTOP";
constexpr const char* kSettingsProperty = "_QUILLET_DESKTOP_SETTINGS";
constexpr platform::TextView kSettingsProgram = u"\\Norvane Keyboard\\preferences.exe";

// How long a temporary key binding stays for the receiving program to read
// its key event.
constexpr std::chrono::milliseconds kBindingLife(150);

std::atomic<bool> stopRequested{false};

void RequestStop(int /*signal*/) {
    stopRequested = true;
}

device::HandheldOptions DeviceOptions(const DesktopOptions& options) {
    device::HandheldOptions handheld;
    handheld.width = options.vga ? 480 : 240;
    handheld.height = options.vga ? 640 : 320;
    handheld.dpi = options.vga ? 192 : 96;
    handheld.root = options.root;
    handheld.notesSeen = false;
    handheld.package.buildDir = options.buildDir;
    handheld.package.dataDir = options.dataDir;
    handheld.package.packageList = options.packageList;
    return handheld;
}

// Installs the package on the first start and starts the device.
bool StartDevice(device::Handheld& handheld) {
    std::string error;
    if (!handheld.IsInstalled()) {
        std::fprintf(stderr, "quillet-desktop: installing the keyboard into %s\n",
                     handheld.device().root().c_str());
        if (!handheld.Install(error)) {
            std::fprintf(stderr, "quillet-desktop: installation failed: %s\n", error.c_str());
            return false;
        }
        handheld.Start();
        if (!handheld.Boot(error)) {
            std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        }
    } else if (const device::StartResult start = handheld.Start();
               start.outcome != device::StartOutcome::Ready) {
        std::fprintf(stderr, "quillet-desktop: %s\n", start.message.c_str());
    }
    if (handheld.sip().InputMethod() == nullptr) {
        std::fprintf(stderr, "quillet-desktop: no input method could be selected\n");
        return false;
    }
    return true;
}

int RunSettingsProgram(device::Handheld& handheld, const std::string& settings) {
    platform::Device& device = handheld.device();
    const size_t before = device.shell().Executions().size();
    device.shell().Execute(kSettingsProgram, platform::FromUtf8(settings), 0);
    device.loop().RunUntilIdle();
    const auto& runs = device.shell().Executions();
    if (runs.size() <= before || !runs.back().started) {
        std::fprintf(stderr, "quillet-desktop: the settings program cannot be started\n");
        return 1;
    }
    if (runs.back().exitCode.value_or(1) != 0) {
        std::fprintf(stderr, "quillet-desktop: settings refused: %s\n", settings.c_str());
        return 1;
    }
    return 0;
}

std::string TakeSettings(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string settings;
    if (XGetWindowProperty(display, window, property, 0, 65536, True, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            settings.assign(reinterpret_cast<char*>(data), count);
        }
        XFree(data);
    }
    return settings;
}

} // namespace

int RunDesktop(const DesktopOptions& options) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "quillet-desktop: no X display can be opened (is DISPLAY set?)\n");
        return 3;
    }
    const Atom instance = XInternAtom(display, kInstanceSelection, False);
    if (XGetSelectionOwner(display, instance) != 0) {
        std::fprintf(stderr, "quillet-desktop: a keyboard already runs on this display\n");
        XCloseDisplay(display);
        return 1;
    }
    KeyInjector injector(display);
    if (!injector.Available()) {
        std::fprintf(stderr, "quillet-desktop: the X server has no XTest extension\n");
        XCloseDisplay(display);
        return 3;
    }

    auto handheld = std::make_unique<device::Handheld>(DeviceOptions(options));
    platform::Device& device = handheld->device();
    device.clock().SetRealTime(true);
    if (auto cache = platform::FontMatchCache::UserFile("quillet-desktop")) {
        device.fonts().SetMatchCache(*cache);
    }
    if (!StartDevice(*handheld)) {
        handheld.reset();
        XCloseDisplay(display);
        return 1;
    }

    KeyTranslator translator;
    handheld->sip().Callback().SetOutput([&](uint32_t message, uintptr_t wParam) {
        std::vector<KeyStroke> strokes;
        if (message == platform::msg::KeyDown) {
            strokes = translator.KeyDown(static_cast<uint8_t>(wParam));
        } else if (message == platform::msg::KeyUp) {
            strokes = translator.KeyUp(static_cast<uint8_t>(wParam));
        } else if (message == platform::msg::Char) {
            strokes = translator.Character(static_cast<char16_t>(wParam));
        }
        for (const KeyStroke& stroke : strokes) {
            injector.Play(stroke);
        }
    });

    const int32_t panelWidth = device.screen().Width();
    const int32_t panelHeight = handheld->sip().Height();
    std::string error;
    auto window =
        PanelWindow::Open(display, panelWidth, panelHeight, options.scale, options.edge, Role::Dock, error);
    if (!window) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        handheld.reset();
        XCloseDisplay(display);
        return 3;
    }
    XSetSelectionOwner(display, instance, window->handle(), CurrentTime);
    XSelectInput(display, window->handle(),
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask |
                     StructureNotifyMask | PropertyChangeMask);
    const Atom settingsProperty = XInternAtom(display, kSettingsProperty, False);

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    auto fullScreen = std::make_unique<FullScreenKeyboard>(*handheld, display, window->handle());
    // While the full-screen keyboard runs, the whole device screen covers
    // the X screen and the dock is hidden.
    std::optional<PanelWindow> cover;
    const int32_t screenWidth = device.screen().Width();
    const int32_t screenHeight = device.screen().Height();

    auto present = [&](const platform::Rect* changed) {
        if (cover) {
            cover->Present(device.screen().bitmap(), {0, 0, screenWidth, screenHeight}, changed);
            return;
        }
        const platform::Point origin = handheld->sip().Origin();
        const platform::Rect area{origin.x, origin.y, origin.x + panelWidth, origin.y + panelHeight};
        window->Present(device.screen().bitmap(), area, changed);
    };
    auto play = [&](const std::vector<KeyStroke>& strokes) {
        for (const KeyStroke& stroke : strokes) {
            injector.Play(stroke);
        }
    };
    device.loop().RunUntilIdle();
    device.screen().TakeChangedArea();
    present(nullptr);

    bool quit = false;
    bool settled = false;
    while (!quit && !stopRequested) {
        std::vector<platform::InputEvent> input;
        injector.NextTurn();
        // One read of the connection, then what it brought: a pen release
        // goes on to the device without another look at the socket.
        for (int queued = XPending(display); queued > 0; queued = XEventsQueued(display, QueuedAlready)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                injector.RefreshMapping();
            } else if (event.type == PropertyNotify && event.xproperty.atom == settingsProperty &&
                       event.xproperty.state == PropertyNewValue) {
                const std::string settings = TakeSettings(display, window->handle(), settingsProperty);
                if (!settings.empty()) {
                    RunSettingsProgram(*handheld, settings);
                }
            } else if (event.type == SelectionClear) {
                quit = true;
            } else if (cover && event.xany.window == cover->handle()) {
                cover->Handle(event, input);
            } else if (event.xany.window == window->handle()) {
                quit = window->Handle(event, input) || quit;
            }
        }
        // The cover's pen events are in screen pixels already.
        const platform::Point origin = cover ? platform::Point{0, 0} : handheld->sip().Origin();
        for (const platform::InputEvent& event : input) {
            using Kind = platform::InputEvent::Kind;
            const platform::Point at{origin.x + event.point.x, origin.y + event.point.y};
            auto& loop = device.loop();
            switch (event.kind) {
            case Kind::PenDown:
                loop.InjectPenDown(at);
                break;
            case Kind::PenMove:
                loop.InjectPenMove(at);
                break;
            case Kind::PenUp:
                loop.InjectPenUp(at);
                break;
            case Kind::DoubleTap:
                loop.InjectDoubleTap(at);
                break;
            default:
                break;
            }
        }
        device.loop().RunUntilIdle();
        if (fullScreen->WantsCover() && !cover) {
            if (auto opened = PanelWindow::Open(display, screenWidth, screenHeight, 0, Edge::Bottom,
                                                Role::Cover, error)) {
                cover.emplace(std::move(*opened));
                window->SetShown(false);
                device.screen().TakeChangedArea();
                present(nullptr);
            } else {
                std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
            }
        } else if (!fullScreen->WantsCover() && cover) {
            cover.reset();
            window->SetShown(true);
            device.screen().TakeChangedArea();
            present(nullptr);
        }
        if (const platform::Rect changed = device.screen().TakeChangedArea(); !changed.IsEmpty()) {
            present(&changed);
        }
        // Typed only now that the cover is gone: the focused X program,
        // which kept the focus all along, gets the keys.
        if (std::optional<platform::Text> result = fullScreen->TakeResult()) {
            XSync(display, False);
            play(translator.TypeText(*result));
        }
        injector.RestoreBindings(kBindingLife);

        // Idle, the keyboard sleeps until the X server or a timer of the
        // device wakes it; the second's limit only bounds how late a stop
        // signal that came just before the wait is seen. Until the start has
        // settled the waits are short, so that its freed buffers go back to
        // the system soon after the panel is shown rather than a second on.
        constexpr int kLongestWait = 1000;
        constexpr int kSettlingWait = 50;
        int wait = settled ? kLongestWait : kSettlingWait;
        if (auto due = device.loop().NextTimerDue()) {
            const uint64_t now = device.clock().Now();
            wait = *due <= now ? 0 : static_cast<int>(std::min<uint64_t>(wait, *due - now));
        }
        if (injector.HasBindings()) {
            wait = std::min(wait, 20);
        }
        if (XPending(display) == 0) {
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            // The first time nothing happens after the start, the start's
            // freed buffers at the top of the heap go back to the system.
            if (poll(&descriptor, 1, wait) == 0 && !settled) {
                settled = true;
                malloc_trim(0);
            }
        }
    }
    for (const KeyStroke& stroke : translator.ReleaseAll()) {
        injector.Play(stroke);
    }
    injector.RestoreBindings(std::chrono::milliseconds(0));
    cover.reset();
    fullScreen.reset();
    window.reset();
    handheld.reset();
    XCloseDisplay(display);
    return 0;
}

int ApplyDesktopSettings(const DesktopOptions& options) {
    if (Display* display = XOpenDisplay(nullptr)) {
        const Window owner = XGetSelectionOwner(display, XInternAtom(display, kInstanceSelection, False));
        if (owner != 0) {
            XChangeProperty(display, owner, XInternAtom(display, kSettingsProperty, False),
                            XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(options.settings.data()),
                            static_cast<int>(options.settings.size()));
            XSync(display, False);
            XCloseDisplay(display);
            return 0;
        }
        XCloseDisplay(display);
    }
    // No keyboard runs: change the preferences in the device's files; the
    // keyboard reads them when it starts.
    device::Handheld handheld(DeviceOptions(options));
    if (!StartDevice(handheld)) {
        return 1;
    }
    return RunSettingsProgram(handheld, options.settings);
}

int ListDesktopLanguages(const DesktopOptions& options) {
    device::Handheld handheld(DeviceOptions(options));
    std::string error;
    if (!handheld.IsInstalled() && !handheld.Install(error)) {
        std::fprintf(stderr, "quillet-desktop: installation failed: %s\n", error.c_str());
        return 1;
    }
    platform::Device& device = handheld.device();
    auto folder = device.registry().ReadText(platform::registry_root::CurrentUser,
                                             u"Software\\Norvane\\Quillet", u"install_path");
    skin::Module().InstallFolder = folder.value_or(platform::Text());
    for (const platform::Text& name : skin::InstalledLanguages(device.files())) {
        std::printf("%s\n", platform::ToUtf8(name).c_str());
    }
    return 0;
}

} // namespace desktop
