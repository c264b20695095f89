#include "device/InteractiveSession.h"

#include "device/LazyAudio.h"
#include "device/MessageBoxWindow.h"
#include "device/RealTimeTurn.h"
#include "device/SdlModuleLoader.h"
#include "device/XlibDisplay.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FontCatalog.h"
#include "platform/FontMatchCache.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Sounds.h"

#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace device {

namespace {

// Message boxes that the device shows while it starts on the helper thread
// wait for the display: the helper hands each to the main thread and waits
// for its answer. The main thread runs the device meanwhile, as any box's
// wait does, while the helper stands still inside its call.
class BoxHandOff {
  public:
    // On the helper thread.
    int32_t Ask(const platform::MessageBoxRecord& box) {
        std::unique_lock lock(mutex_);
        pending_ = &box;
        answered_ = false;
        changed_.notify_all();
        changed_.wait(lock, [this] { return answered_; });
        return answer_;
    }
    void Finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    // On the main thread: presents each box asked until the helper is done.
    void Serve(const std::function<int32_t(const platform::MessageBoxRecord&)>& present) {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return finished_ || pending_; });
            if (!pending_) {
                return;
            }
            const platform::MessageBoxRecord& box = *pending_;
            lock.unlock();
            int32_t answer = present(box);
            lock.lock();
            pending_ = nullptr;
            answer_ = answer;
            answered_ = true;
            changed_.notify_all();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const platform::MessageBoxRecord* pending_ = nullptr;
    int32_t answer_ = 0;
    bool answered_ = false;
    bool finished_ = false;
};

// The helper thread's own "C" locale: the display changes the process's
// locale for a moment while it opens the host's input method (SDL while it
// opens the display), which a thread reading the locale at that moment
// must not see.
class ThreadLocale {
  public:
    ThreadLocale() : locale_(::newlocale(LC_ALL_MASK, "C", nullptr)) {
        if (locale_) {
            ::uselocale(locale_);
        }
    }
    ~ThreadLocale() {
        if (locale_) {
            ::uselocale(LC_GLOBAL_LOCALE);
            ::freelocale(locale_);
        }
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

  private:
    locale_t locale_;
};

// The window on the X display, or SDL's (from its module) where there is
// none or it is asked for.
std::unique_ptr<Display> OpenDisplay(const HandheldOptions& options, const WindowOptions& window,
                                     std::string& error) {
    std::string xError;
    if (!window.sdl) {
        if (auto display = XlibDisplay::Open(options.width, options.height, window.scale, xError)) {
            return display;
        }
    }
    std::string sdlError;
    if (const SdlModule* module = LoadSdlModule(sdlError)) {
        if (auto display = module->openDisplay(options.width, options.height, window.scale, sdlError)) {
            return display;
        }
    }
    error = window.sdl ? sdlError : xError + "; SDL: " + sdlError;
    return nullptr;
}

} // namespace

int RunInteractive(const HandheldOptions& options, const WindowOptions& window) {
    // An installed device starts (Notes, the input method, the first
    // picture) on a helper thread while the display opens; the window then
    // shows with that picture. A first start installs once the display is
    // open, as the installation asks its question in a message box.
    BoxHandOff handOff;
    std::unique_ptr<Handheld> handheld;
    bool installed = false;
    StartResult started;
    std::thread starter([&] {
        ThreadLocale locale;
        handheld = std::make_unique<Handheld>(options);
        platform::Device& device = handheld->device();
        device.clock().SetRealTime(true);
        if (auto cache = platform::FontMatchCache::UserFile("quillet-handheld")) {
            device.fonts().SetMatchCache(*cache);
        }
        device.boxes().SetPresenter([&](const platform::MessageBoxRecord& box) { return handOff.Ask(box); });
        installed = handheld->IsInstalled();
        if (installed) {
            started = handheld->Start();
        }
        handOff.Finish();
    });

    std::string error;
    std::unique_ptr<Display> display = OpenDisplay(options, window, error);
    bool quit = false;
    // One turn of the real-time loop: host input in, due work done, the
    // changed screen out.
    auto turn = [&]() {
        platform::Device& device = handheld->device();
        const platform::Rect changed = RunTurn(device, display->PollInput(quit));
        if (!changed.IsEmpty()) {
            display->Present(device.screen().bitmap(), changed);
        }
        const int wait = TurnWait(device, 16);
        display->WaitForInput(wait);
    };

    // A message box waits on the screen for its button, the device running
    // meanwhile, as the device's own boxes do.
    auto present = [&](const platform::MessageBoxRecord& box) -> int32_t {
        platform::Device& device = handheld->device();
        MessageBoxWindow boxWindow(box);
        if (!display ||
            !boxWindow.Open(device.screen().Width(), device.screen().Height(), device.screen().Dpi())) {
            return 0;
        }
        while (!quit && boxWindow.Answer() == 0) {
            turn();
        }
        return boxWindow.Answer();
    };
    handOff.Serve(present);
    starter.join();
    if (!display) {
        std::fprintf(stderr, "handheld: no display can be opened (%s)\n", error.c_str());
        return 3;
    }
    platform::Device& device = handheld->device();
    if (const std::string& report = device.registry().LoadReport(); !report.empty()) {
        std::fprintf(stderr, "handheld: %s\n", report.c_str());
    }
    device.boxes().SetPresenter(present);

    if (!installed) {
        std::fprintf(stderr, "handheld: installing the package into %s\n", device.root().c_str());
    }
    if (started.outcome != StartOutcome::NotesFailed) {
        started = handheld->CompleteStart(installed, started, [](const std::string& problem) {
            std::fprintf(stderr, "handheld: %s\n", problem.c_str());
        });
    }
    if (started.outcome != StartOutcome::Ready) {
        std::fprintf(stderr, "handheld: %s\n", started.message.c_str());
    }

    // The first picture is out: the window shows with it. Sound is opened
    // only now, as it has no part in that picture, and in the background:
    // the first key click waits for it if it comes sooner.
    turn();
    LazyAudio audio;
    device.sounds().SetBackend([&audio](std::string_view bytes, bool) { return audio.Play(bytes); });
    while (!quit) {
        turn();
    }
    device.boxes().SetPresenter(nullptr);
    device.sounds().SetBackend(nullptr);
    return 0;
}

} // namespace device
