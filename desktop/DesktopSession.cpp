#include "desktop/DesktopSession.h"

#include "desktop/CoverPicture.h"
#include "desktop/DesktopSettings.h"
#include "desktop/FactorPictures.h"
#include "desktop/FocusPolicy.h"
#include "desktop/FullScreenKeyboard.h"
#include "desktop/PanelMenu.h"
#include "desktop/SettingsSocket.h"
#include "desktop/StripPanel.h"
#include "desktop/WordStrip.h"
#include "desktop/WordSuggestions.h"
#include "desktop/X11Backend.h"
#ifdef QUILLET_WAYLAND
#include "desktop/wayland/WaylandBackend.h"
#endif
#include "device/Handheld.h"
#include "device/ProgramOptions.h"
#include "device/RealTimeTurn.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FontCatalog.h"
#include "platform/FontMatchCache.h"
#include "platform/Messages.h"
#include "platform/PngWriter.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/WindowManager.h"
#include "program/InstallLayout.h"
#include "skin/InstalledLanguages.h"
#include "skin/ModuleValues.h"
#include "skin/SkinFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop {

namespace {

// The device's screen: the handheld's, or at a display factor of the
// desktop's own that times larger, the panel drawn as large as it shows.
device::HandheldOptions DeviceOptions(const DesktopOptions& options, double factor = 0) {
    device::HandheldOptions handheld;
    handheld.width = options.vga ? 480 : 240;
    handheld.height = options.vga ? 640 : 320;
    if (factor > 0) {
        handheld.width = static_cast<int32_t>(std::lround(240 * factor));
        handheld.height = static_cast<int32_t>(std::lround(320 * factor));
    }
    handheld.dpi = options.vga ? 192 : 96;
    handheld.root = options.root;
    handheld.notesSeen = false;
    handheld.package.buildDir = options.buildDir;
    handheld.package.dataDir = options.dataDir;
    handheld.package.packageList = options.packageList;
    return handheld;
}

// Installs the package on the first start and starts the device;
// `installed` tells whether the package is installed already (looking
// costs a walk over every installed file).
bool StartDevice(device::Handheld& handheld, bool installed) {
    device::StartResult started;
    if (installed) {
        started = handheld.Start();
    } else {
        std::fprintf(stderr, "quillet-desktop: installing the keyboard into %s\n",
                     handheld.device().root().c_str());
    }
    started = handheld.CompleteStart(installed, started, [](const std::string& problem) {
        std::fprintf(stderr, "quillet-desktop: %s\n", problem.c_str());
    });
    if (started.outcome != device::StartOutcome::Ready) {
        std::fprintf(stderr, "quillet-desktop: %s\n", started.message.c_str());
    }
    if (handheld.sip().InputMethod() == nullptr) {
        std::fprintf(stderr, "quillet-desktop: no input method could be selected\n");
        return false;
    }
    return true;
}

bool StartDevice(device::Handheld& handheld) {
    return StartDevice(handheld, handheld.IsInstalled());
}

Edge EdgeNamed(std::string_view name) {
    return name == "Top" ? Edge::Top : Edge::Bottom;
}

Edge OtherEdge(Edge edge) {
    return edge == Edge::Bottom ? Edge::Top : Edge::Bottom;
}

// Starts the settings window beside this program, on the same device
// files. Its process is a grandchild, so that nobody has to wait for it.
void StartSettingsWindow(const DesktopOptions& options) {
    const std::filesystem::path window = program::RunningInstallLayout().programs / "quillet-settings";
    std::error_code missing;
    if (!std::filesystem::is_regular_file(window, missing)) {
        std::fprintf(stderr, "quillet-desktop: there is no settings window (%s)\n", window.c_str());
        return;
    }
    const std::string root = options.root.string();
    const pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) {
            // None of the keyboard's connections go with it.
            close_range(3, ~0U, 0);
            execl(window.c_str(), window.c_str(), "--root", root.c_str(), static_cast<char*>(nullptr));
        }
        _exit(0);
    }
    if (child < 0) {
        std::fprintf(stderr, "quillet-desktop: the settings window cannot be started\n");
        return;
    }
    waitpid(child, nullptr, 0);
}

// Where the words the user finished are counted, one file a language.
std::filesystem::path LearnedWordsFolder() {
    return device::UserDataFolder("quillet-desktop");
}

// The settings socket's request that makes the running keyboard forget
// what it learned.
constexpr std::string_view kForgetWordsRequest = "forget-words";

// The message the panel's alphabet answers with the language it shows.
uint32_t ShownLanguageMessage(device::Handheld& handheld) {
    return handheld.device().windows().RegisterMessage(u"QuilletShownLanguage");
}

// The name of the language the panel's alphabet shows (its file's name,
// "US" or "fr-bepo"); empty when none answers. `message` is
// ShownLanguageMessage's, registered once: this is asked every turn.
std::string ShownLanguage(device::Handheld& handheld, uint32_t message) {
    platform::WindowManager& windows = handheld.device().windows();
    std::array<char16_t, 64> name{};
    for (const platform::WindowHandle child : windows.GetChildren(handheld.sip().Window())) {
        const platform::LResult length =
            windows.Send(child, message, name.size(), reinterpret_cast<platform::LParam>(name.data()));
        if (length > 0 && static_cast<size_t>(length) <= name.size()) {
            return platform::ToUtf8(platform::TextView(name.data(), static_cast<size_t>(length)));
        }
    }
    return {};
}

// Points the skin's look-ups at the device's installation.
void FindSkins(platform::Device& device) {
    auto folder = device.registry().ReadText(platform::registry_root::CurrentUser,
                                             u"Software\\Norvane\\Quillet", u"install_path");
    skin::Module().InstallFolder = folder.value_or(platform::Text());
}

// The strip's look from the skin and the key font the settings name, the
// font's size times `fontScale` as the keys' labels have it.
StripLook StripLookOf(const DesktopSettings& desktopSettings, double fontScale) {
    const std::vector<std::string> names = {"SkinName", "KeyFontName", "KeyFontSize"};
    const Verdict values = desktopSettings.Get(names);
    std::vector<std::string> lines;
    for (size_t start = 0; start < values.text.size();) {
        const size_t end = std::min(values.text.find('\n', start), values.text.size());
        lines.push_back(values.text.substr(start, end - start));
        start = end + 1;
    }
    StripLook look;
    if (!values.ok || lines.size() != names.size()) {
        return look;
    }
    const platform::Text skinName = platform::FromUtf8(lines[0]);
    look.background = skin::SkinColour(u"Alphabet_bkgr", skinName);
    look.text = skin::SkinColour(u"Lang_Text_color", skinName);
    look.divider = skin::SkinColour(u"LED_border", skinName);
    look.fontName = platform::FromUtf8(lines[1]);
    look.fontSize = std::max(1, static_cast<int32_t>(std::lround(std::atoi(lines[2].c_str()) * fontScale)));
    return look;
}

// Prints what a request's verdict says: the values on stdout, a refusal on
// stderr. The exit code: 0, or 1 when refused.
int Report(const Verdict& verdict) {
    if (!verdict.ok) {
        std::fprintf(stderr, "quillet-desktop: %s\n", verdict.text.c_str());
        return 1;
    }
    std::fputs(verdict.text.c_str(), stdout);
    return 0;
}

// Asks the input method's window to show the language; it does when the
// language is one of the user's.
void ShowSystemLanguage(platform::Device& device, const std::string& language) {
    platform::WindowManager& windows = device.windows();
    if (const platform::WindowHandle sip = windows.FindWindow(u"QuilletWnd")) {
        const platform::Text name = platform::FromUtf8(language);
        windows.Send(sip, windows.RegisterMessage(u"QuilletSelectLanguage"), 0,
                     reinterpret_cast<platform::LParam>(name.c_str()));
    }
}

// Answers a settings request: through the keyboard running on this
// display, else over the device's files.
int Request(const DesktopOptions& options, const std::string& request) {
    if (std::optional<std::string> answer = SendSettingsRequest(request)) {
        return Report(DesktopSettings::ParseAnswer(*answer));
    }
    device::Handheld handheld(DeviceOptions(options));
    if (!StartDevice(handheld)) {
        return 1;
    }
    DesktopSettings desktopSettings;
    return Report(DesktopSettings::ParseAnswer(desktopSettings.Answer(request)));
}

// Wayland when asked for, or when the session has a compositor and X11 is
// not asked for.
bool UseWayland(DesktopOptions::Desktop desktop) {
    if (desktop != DesktopOptions::Desktop::Chosen) {
        return desktop == DesktopOptions::Desktop::Wayland;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}

std::unique_ptr<Backend> OpenBackend(const DesktopOptions& options, bool typing, std::string& error) {
    if (UseWayland(options.desktop)) {
#ifdef QUILLET_WAYLAND
        return WaylandBackend::Open(typing, error);
#else
        if (options.desktop == DesktopOptions::Desktop::Wayland) {
            error = "this build has no Wayland support";
            return nullptr;
        }
#endif
    }
    return X11Backend::Open(typing, error);
}

// The factor the panels are drawn at for the output: the panel (the keys
// and the suggestions' strip, a quarter of their height) as PlacePanel
// shows it; 0, the handheld's own panel scaled to the window, with --vga,
// below a factor of 1, on a backend that does not draw at the output's
// size, or where the skins' descriptions are not installed.
double DesktopFactor(const DesktopOptions& options, const Backend& backend) {
    std::error_code missing;
    if (options.vga || !backend.DrawsAtOutputSize() ||
        !std::filesystem::is_directory(options.dataDir / "skins" / "source", missing)) {
        return 0;
    }
    const platform::Size output = backend.OutputSize();
    constexpr int32_t kDesignWidth = 240;
    constexpr int32_t kDesignHeight = 80 + 80 / 4;
    const double factor =
        PanelFactor({0, 0, output.cx, output.cy}, kDesignWidth, kDesignHeight, options.scale);
    return factor >= 1 ? factor : 0;
}

// Has the device's keyboard draw at the factor, its skins' pictures made
// at it (installing the package first on the first start). Returns
// whether the package is installed.
bool PrepareFactor(device::Handheld& handheld, const DesktopOptions& options, double factor) {
    std::string error;
    if (!handheld.IsInstalled()) {
        std::fprintf(stderr, "quillet-desktop: installing the keyboard into %s\n",
                     handheld.device().root().c_str());
        if (!handheld.Install(error)) {
            return false; // the start says why
        }
    }
    if (factor > 0) {
        const std::string problems =
            InstallFactorPictures(handheld.device(), options.dataDir / "skins" / "source",
                                  "/usr/share/fonts/truetype/dejavu", SkinCacheFolder(), factor);
        if (!problems.empty()) {
            std::fprintf(stderr, "quillet-desktop: skin pictures at %g: %s", factor, problems.c_str());
        }
    }
    SetDeviceDisplayFactor(handheld.device(), factor);
    return true;
}

// The desktop session proper, on a backend whose session is claimed.
int RunSession(Backend& backend, const DesktopOptions& options) {
    const double factor = DesktopFactor(options, backend);
    auto handheld = std::make_unique<device::Handheld>(DeviceOptions(options, factor));
    platform::Device& device = handheld->device();
    device.clock().SetRealTime(true);
    if (auto cache = platform::FontMatchCache::UserFile("quillet-desktop")) {
        device.fonts().SetMatchCache(*cache);
    }
    const bool installed = PrepareFactor(*handheld, options, factor);
    if (!StartDevice(*handheld, installed)) {
        return 1;
    }
    DesktopSettings desktopSettings;
    const settings::Setting& suggestionsSetting = *settings::FindSetting("WordSuggestions");
    // Without suggestions at the start the panel has no strip; turned off
    // later, the strip stays empty until the next start.
    const bool suggestionsOn = desktopSettings.Saved(suggestionsSetting) == "1";
    const int32_t panelWidth = device.screen().Width();
    const int32_t keysHeight = handheld->sip().Height();
    StripPanel panel(panelWidth, keysHeight, suggestionsOn ? SuggestionStrip::HeightOver(keysHeight) : 0);
    WordSuggestions words(options.dataDir, LearnedWordsFolder());
    WordStrip wordStrip(words, panelWidth, std::max(1, panel.stripHeight()));
    wordStrip.SetOn(suggestionsOn);
    StripLook stripLook;
    // The key font's size is the skin's resolution's; at a factor of the
    // desktop's own the labels, and the strip with them, scale alike.
    const double stripFontScale = factor > 0 ? factor / (options.vga ? 2.0 : 1.0) : 1.0;
    // The key leaves first: the suggestions for the word it makes are
    // looked up after it, not between the pen's release and the key.
    handheld->sip().Callback().SetOutput([&](uint32_t message, uintptr_t wParam) {
        if (message == platform::msg::KeyDown) {
            backend.KeyDown(static_cast<uint8_t>(wParam));
        } else if (message == platform::msg::KeyUp) {
            backend.KeyUp(static_cast<uint8_t>(wParam));
        } else if (message == platform::msg::Char) {
            backend.Character(static_cast<char16_t>(wParam));
        }
        wordStrip.Follow(message, wParam);
    });

    const settings::Setting& edgeSetting = *settings::FindSetting("PanelEdge");
    const settings::Setting& autoShowSetting = *settings::FindSetting("AutoShow");
    // Shown, hidden and docked as the focus policy decides, whatever tells
    // the focus: where the backend reports it and AutoShow is on, while a
    // text field has it; else always. Another invocation or the panel's
    // menu may show or hide it in between. --auto-show and --no-auto-show
    // win over the saved setting, and that over the backend's default.
    const std::optional<std::string> savedAutoShow = desktopSettings.SavedByUser(autoShowSetting);
    const bool autoShow =
        options.autoShow.value_or(savedAutoShow ? *savedAutoShow == "1" : backend.AutoShowByDefault());
    FocusPolicy focus(backend.ReportsFocus() && autoShow);
    backend.FollowFocus(focus.following());
    const settings::Setting& followSetting = *settings::FindSetting("FollowLayout");
    // Where the panel is docked: its own edge, and now (the other one while
    // the focused field lies under it).
    Edge edge = options.edge;
    Edge docked = edge;
    // Whether the panel shows the language of the system's keyboard layout.
    bool followLayout = desktopSettings.Saved(followSetting) == "1";
    desktopSettings.SetChanged([&](const settings::Setting& setting, std::string_view value) {
        if (&setting == &edgeSetting) {
            edge = EdgeNamed(value);
            docked = edge;
            backend.Dock(edge);
        } else if (&setting == &autoShowSetting) {
            focus.SetFollowing(backend.ReportsFocus() && value == "1", device.clock().Now());
            backend.FollowFocus(focus.following());
        } else if (&setting == &followSetting) {
            followLayout = value == "1";
        } else if (&setting == &suggestionsSetting) {
            wordStrip.SetOn(value == "1");
        }
    });
    std::string error;
    std::optional<SettingsServer> settingsServer = SettingsServer::Listen(error);
    if (!settingsServer) {
        std::fprintf(stderr, "quillet-desktop: settings cannot reach this keyboard: %s\n", error.c_str());
    }

    // --top wins over the saved edge.
    if (options.edge != Edge::Top) {
        edge = EdgeNamed(desktopSettings.Saved(edgeSetting));
    }
    docked = edge;
    // Drawn at the factor, the panel shows pixel for pixel.
    if (!backend.OpenPanel(panel.width(), panel.height(), factor > 0 ? 1 : options.scale, edge, error)) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        return 3;
    }
    const platform::Size output = backend.OutputSize();
    auto fullScreen = std::make_unique<FullScreenKeyboard>(
        *handheld, [&backend](std::chrono::milliseconds timeout) { return backend.SelectedText(timeout); },
        output.cx > output.cy, platform::Size{options.vga ? 480 : 240, options.vga ? 640 : 320});
    // While the full-screen keyboard runs, the whole device screen covers
    // the output and the panel is hidden.
    bool covered = false;
    // The cover shows the device screen with the close key over it.
    CoverPicture cover;
    // Where the shown surface's picture is on the device screen.
    auto origin = [&]() { return covered ? platform::Point{0, 0} : handheld->sip().Origin(); };
    // The panel's picture is the strip above the keys; the cover's is the
    // device screen under the close key.
    auto present = [&](const platform::Rect& changed) {
        if (covered) {
            if (const platform::Rect area = cover.Take(device.screen().bitmap(), changed); !area.IsEmpty()) {
                backend.Present(Surface::Cover, cover.picture(), origin(), area);
            }
        } else if (const platform::Rect keys = panel.TakeKeys(device.screen().bitmap(), origin(), changed);
                   !keys.IsEmpty()) {
            backend.Present(Surface::Panel, panel.picture(), {0, 0}, keys);
        }
    };
    // Draws the strip when what it offers changed (or `always`).
    auto presentStrip = [&](bool always) {
        if (panel.stripHeight() > 0 && (always || wordStrip.NeedsDrawing())) {
            const platform::Rect strip = panel.TakeStrip(wordStrip.Draw(device.fonts(), stripLook));
            if (!covered) {
                backend.Present(Surface::Panel, panel.picture(), {0, 0}, strip);
            }
        }
    };
    device.loop().RunUntilIdle();
    device.screen().TakeChangedArea();
    const uint32_t shownLanguageMessage = ShownLanguageMessage(*handheld);
    words.SetLanguage(ShownLanguage(*handheld, shownLanguageMessage));
    FindSkins(device);
    stripLook = StripLookOf(desktopSettings, stripFontScale);
    presentStrip(true);
    present(device.screen().Bounds());

    bool quit = false;
    bool settled = false;
    bool panelShown = true;
    auto showPanel = [&](bool shown) {
        if (shown != panelShown) {
            backend.SetPanelShown(shown);
            panelShown = shown;
        }
    };
    // While the panel's menu is open it shows instead of the panel and
    // takes the panel's pen.
    PanelMenu menu(panel.width(), panel.height());
    bool menuOpen = false;
    auto openMenu = [&](bool open) {
        menuOpen = open;
        if (open) {
            backend.Present(Surface::Panel, menu.Draw(device.fonts(), edge), {0, 0},
                            {0, 0, panel.width(), panel.height()});
        } else {
            presentStrip(true);
            present(device.screen().Bounds());
        }
    };
    auto choose = [&](MenuChoice choice) {
        openMenu(false);
        switch (choice) {
        case MenuChoice::Settings:
            StartSettingsWindow(options);
            break;
        case MenuChoice::OtherEdge:
            // Kept as the setting, so that the next start docks there too.
            if (const Verdict verdict =
                    desktopSettings.Set(edge == Edge::Bottom ? "PanelEdge=Top" : "PanelEdge=Bottom");
                !verdict.ok) {
                std::fprintf(stderr, "quillet-desktop: %s\n", verdict.text.c_str());
            }
            break;
        case MenuChoice::Hide:
            focus.SetWanted(false);
            showPanel(false);
            break;
        case MenuChoice::Quit:
            quit = true;
            break;
        case MenuChoice::None:
            break;
        }
    };
    std::vector<platform::InputEvent> pen;
    while (!quit) {
        BackendInput input = backend.Poll();
        quit = input.quit;
        if (!input.quitReason.empty()) {
            std::fprintf(stderr, "quillet-desktop: %s; ending\n", input.quitReason.c_str());
        }
        if (input.toggle && !covered) {
            focus.SetWanted(!panelShown);
        }
        if (input.focusUnknown) {
            focus.FocusUnknown();
        }
        if (input.textFocus) {
            focus.Report({*input.textFocus, input.privateField.value_or(false), input.fieldArea},
                         device.clock().Now());
        }
        if (settingsServer) {
            settingsServer->Serve([&](std::string_view request) {
                if (request == kForgetWordsRequest) {
                    words.Forget();
                    return std::string("0\n");
                }
                std::string answer = desktopSettings.Answer(request);
                // A new skin or key font: the strip follows.
                stripLook = StripLookOf(desktopSettings, stripFontScale);
                presentStrip(true);
                return answer;
            });
        }
        if (input.caretMoved) {
            wordStrip.Forget();
        }
        if (input.textBeforeCaret) {
            wordStrip.SetTextBefore(*input.textBeforeCaret);
        }
        if (input.privateField) {
            wordStrip.SetPrivateField(*input.privateField);
        }
        if (followLayout && !input.systemLanguage.empty()) {
            ShowSystemLanguage(device, input.systemLanguage);
        }
        if (input.menu && !covered && panelShown) {
            openMenu(!menuOpen);
        }
        pen.clear();
        const platform::Point at = origin();
        for (BackendInput::Pen event : input.pen) {
            if (event.surface == Surface::Panel && event.event.kind == platform::InputEvent::Kind::PenDown) {
                focus.SetKeyHeld(true);
            } else if (event.surface == Surface::Panel &&
                       event.event.kind == platform::InputEvent::Kind::PenUp) {
                focus.SetKeyHeld(false);
            }
            // A stroke on the close key stays away from the device.
            const CoverPicture::Route route = event.surface == Surface::Cover && covered
                                                  ? cover.RouteOf(event.event)
                                                  : CoverPicture::Route::Screen;
            if (route == CoverPicture::Route::Close) {
                input.cancel = true;
            }
            if (menuOpen && event.surface == Surface::Panel) {
                if (event.event.kind == platform::InputEvent::Kind::PenUp) {
                    choose(menu.ChoiceAt(event.event.point));
                }
            } else if (event.surface == Surface::Panel && !covered &&
                       panel.Route(event.event) == StripPanel::Part::Strip) {
                if (event.event.kind == platform::InputEvent::Kind::PenUp) {
                    if (const std::optional<int> cell = wordStrip.strip().CellAt(event.event.point)) {
                        if (std::optional<WordStrip::Taken> taken = wordStrip.Take(*cell)) {
                            backend.CompleteWord(taken->typed, taken->word);
                        }
                    }
                }
            } else if ((event.surface == Surface::Cover) == covered && route == CoverPicture::Route::Screen) {
                pen.push_back(
                    {event.event.kind, {at.x + event.event.point.x, at.y + event.event.point.y}, 0});
            }
        }
        if (input.cancel) {
            fullScreen->Cancel();
        }
        platform::Rect changed = device::RunTurn(device, pen);
        // Tarn gone, the screen turns back before the panel shows again.
        if (fullScreen->RestoreScreen()) {
            changed = device::RunTurn(device, {});
        }
        // The strip too is drawn whole on a surface newly shown.
        bool stripWhole = false;
        if (const std::optional<uint64_t> due = focus.NextUpdate(); due && device.clock().Now() >= *due) {
            focus.Update(device.clock().Now(), backend.PointerOverPanel());
        }
        if (const Edge wanted =
                focus.DockEdge(edge, backend.PanelArea(edge), backend.PanelArea(OtherEdge(edge)));
            wanted != docked) {
            docked = wanted;
            backend.Dock(docked);
        }
        if (!covered && panelShown != focus.shown()) {
            showPanel(focus.shown());
            menuOpen = false;
            // A surface newly shown is drawn whole.
            changed = device.screen().Bounds();
            stripWhole = true;
        }
        if (fullScreen->WantsCover() != covered) {
            if (covered) {
                backend.CloseCover();
                cover.Close();
                showPanel(focus.shown());
                covered = false;
            } else if (backend.OpenCover(device.screen().Width(), device.screen().Height(), error)) {
                // Over the far end of Tarn's text box, in either of its
                // skins: the top right of the landscape one, the top left
                // of the portrait one.
                cover.Open(device.screen().Width(), device.screen().Height(),
                           device.screen().Width() > device.screen().Height()
                               ? CoverPicture::Corner::TopRight
                               : CoverPicture::Corner::TopLeft);
                showPanel(false);
                covered = true;
            } else {
                std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
            }
            // A surface newly shown is drawn whole.
            changed = device.screen().Bounds();
            stripWhole = true;
        }
        // The language key, the system's layout or the settings may have
        // changed the language.
        words.SetLanguage(ShownLanguage(*handheld, shownLanguageMessage));
        if (!changed.IsEmpty() && !menuOpen) {
            present(changed);
        }
        if (!menuOpen) {
            presentStrip(stripWhole);
        }
        // Typed only now that the cover is gone: the focused program, which
        // kept the focus all along, gets the keys.
        if (std::optional<platform::Text> result = fullScreen->TakeResult()) {
            backend.TypeText(*result);
            wordStrip.Forget();
        }
        backend.EndTurn();

        // Idle, the keyboard sleeps until the backend or a timer of the
        // device wakes it; the second's limit only bounds how late a stop
        // that came just before the wait is seen. Until the start has
        // settled the waits are short, so that its freed buffers go back to
        // the system soon after the panel is shown rather than a second on.
        constexpr int kLongestWait = 1000;
        constexpr int kSettlingWait = 50;
        // The first time nothing happens after the start, the start's freed
        // buffers at the top of the heap go back to the system.
        const int requests = settingsServer ? settingsServer->descriptor() : -1;
        int wait = device::TurnWait(device, settled ? kLongestWait : kSettlingWait);
        if (const std::optional<uint64_t> due = focus.NextUpdate()) {
            const uint64_t now = device.clock().Now();
            wait = std::min<int>(wait, *due > now ? static_cast<int>(*due - now) : 0);
        }
        if (!backend.Wait(wait, requests)) {
            // Idle: what was learned goes to the disk.
            words.SaveIfChanged();
            if (!settled) {
                settled = true;
                malloc_trim(0);
            }
        }
    }
    words.SaveIfChanged();
    backend.ReleaseKeys();
    fullScreen.reset();
    handheld.reset();
    return 0;
}

} // namespace

int RunDesktop(const DesktopOptions& options) {
    std::string error;
    std::unique_ptr<Backend> backend = OpenBackend(options, true, error);
    if (!backend) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        return 3;
    }
    // A second start shows or hides the running keyboard, as a panel
    // launcher or a key binding expects.
    if (backend->AskRunningKeyboard(SessionRequest::Toggle)) {
        return 0;
    }
    if (!backend->ClaimSession(error)) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        return 1;
    }
    return RunSession(*backend, options);
}

int QuitRunningKeyboard(const DesktopOptions& options) {
    std::string error;
    std::unique_ptr<Backend> backend = OpenBackend(options, false, error);
    if (!backend) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        return 3;
    }
    if (!backend->AskRunningKeyboard(SessionRequest::Quit)) {
        std::fprintf(stderr, "quillet-desktop: no keyboard runs on this display\n");
        return 1;
    }
    return 0;
}

int ApplyDesktopSettings(const DesktopOptions& options) {
    return Request(options, "set " + options.settings);
}

int PrintDesktopSettings(const DesktopOptions& options) {
    std::string request = "get";
    for (const std::string& name : options.names) {
        request += " " + name;
    }
    return Request(options, request);
}

int ListDesktopSettings(const DesktopOptions& options) {
    return Request(options, "list");
}

int DesktopAutotext(const DesktopOptions& options, const std::string& replacement) {
    if (replacement.empty()) {
        return Request(options, "autotext");
    }
    std::FILE* input = replacement == "-" ? stdin : std::fopen(replacement.c_str(), "rb");
    if (input == nullptr) {
        std::fprintf(stderr, "quillet-desktop: %s cannot be read\n", replacement.c_str());
        return 1;
    }
    std::string lines;
    char buffer[4096];
    for (size_t got = 0;
         (got = std::fread(buffer, 1, sizeof buffer, input)) > 0 && lines.size() <= kMaxSettingsMessage;) {
        lines.append(buffer, got);
    }
    if (input != stdin) {
        std::fclose(input);
    }
    if (lines.size() > kMaxSettingsMessage) {
        std::fprintf(stderr, "quillet-desktop: the autotext list is too long\n");
        return 1;
    }
    return Request(options, "set-autotext\n" + lines);
}

int WriteSkinPreview(const DesktopOptions& options, const std::string& skinName,
                     const std::filesystem::path& file) {
    device::HandheldOptions fresh = DeviceOptions(options);
    fresh.root.clear();
    device::Handheld handheld(fresh);
    if (!StartDevice(handheld)) {
        return 1;
    }
    DesktopSettings desktopSettings;
    if (Report(desktopSettings.Set("SkinName=" + skinName)) != 0) {
        return 1;
    }
    handheld.device().loop().RunUntilIdle();
    const platform::Bitmap& screen = handheld.device().screen().bitmap();
    const platform::Point origin = handheld.sip().Origin();
    platform::Bitmap panel(screen.Width(), handheld.sip().Height());
    for (int32_t y = 0; y < panel.Height(); ++y) {
        std::copy_n(screen.RowFromTop(origin.y + y), panel.Stride(), panel.RowFromTop(y));
    }
    if (!platform::WritePng(panel, file)) {
        std::fprintf(stderr, "quillet-desktop: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

int ForgetLearnedWords() {
    // A running keyboard forgets what it holds, else it would write it again.
    if (std::optional<std::string> answer = SendSettingsRequest(kForgetWordsRequest)) {
        if (const Verdict verdict = DesktopSettings::ParseAnswer(*answer); !verdict.ok) {
            std::fprintf(stderr, "quillet-desktop: %s\n", verdict.text.c_str());
            return 1;
        }
    }
    std::string error;
    if (!WordSuggestions::DeleteLearnedFiles(LearnedWordsFolder(), error)) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int ListDesktopLanguages(const DesktopOptions& options) {
    device::Handheld handheld(DeviceOptions(options));
    std::string error;
    if (!handheld.IsInstalled() && !handheld.Install(error)) {
        std::fprintf(stderr, "quillet-desktop: installation failed: %s\n", error.c_str());
        return 1;
    }
    platform::Device& device = handheld.device();
    FindSkins(device);
    for (const platform::Text& name : skin::InstalledLanguages(device.files())) {
        std::printf("%s\n", platform::ToUtf8(name).c_str());
    }
    return 0;
}

} // namespace desktop
