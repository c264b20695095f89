#include "device/InteractiveSession.h"

#include "device/MessageBoxWindow.h"
#include "device/SdlDisplay.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Sounds.h"

#include <SDL.h>
#include <cstdio>

namespace device {

namespace {

// Plays wave bytes through SDL's audio queue; each sound replaces the one
// before, as key clicks should.
class SdlAudio {
  public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() {
        if (device_) {
            SDL_CloseAudioDevice(device_);
        }
    }

    bool Play(std::string_view bytes) {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
            return false;
        }
        if (device_ && !SameFormat(spec)) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (!device_) {
            device_ = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
            spec_ = spec;
        }
        bool played = false;
        if (device_) {
            SDL_ClearQueuedAudio(device_);
            played = SDL_QueueAudio(device_, buffer, length) == 0;
            SDL_PauseAudioDevice(device_, 0);
        }
        SDL_FreeWAV(buffer);
        return played;
    }

  private:
    bool SameFormat(const SDL_AudioSpec& spec) const {
        return spec.freq == spec_.freq && spec.format == spec_.format && spec.channels == spec_.channels;
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
};

} // namespace

int RunInteractive(const HandheldOptions& options, int scale) {
    std::string error;
    auto display = SdlDisplay::Open(options.width, options.height, scale, error);
    if (!display) {
        std::fprintf(stderr, "handheld: no display can be opened (%s)\n", error.c_str());
        return 3;
    }
    Handheld handheld(options);
    platform::Device& device = handheld.device();
    if (const std::string& report = device.registry().LoadReport(); !report.empty()) {
        std::fprintf(stderr, "handheld: %s\n", report.c_str());
    }
    device.clock().SetRealTime(true);

    SdlAudio audio;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device.sounds().SetBackend([&audio](std::string_view bytes, bool) { return audio.Play(bytes); });
    }

    bool quit = false;
    // One turn of the real-time loop: host input in, due work done, the
    // changed screen out.
    auto turn = [&]() {
        for (const auto& event : display->PollInput(quit)) {
            using Kind = platform::InputEvent::Kind;
            auto& loop = device.loop();
            switch (event.kind) {
            case Kind::PenDown:
                loop.InjectPenDown(event.point);
                break;
            case Kind::PenMove:
                loop.InjectPenMove(event.point);
                break;
            case Kind::PenUp:
                loop.InjectPenUp(event.point);
                break;
            case Kind::DoubleTap:
                loop.InjectDoubleTap(event.point);
                break;
            case Kind::KeyDown:
                loop.InjectKeyDown(event.code);
                break;
            case Kind::KeyUp:
                loop.InjectKeyUp(event.code);
                break;
            case Kind::Char:
                loop.InjectChar(static_cast<char16_t>(event.code));
                break;
            }
        }
        device.loop().RunUntilIdle();
        if (!device.screen().TakeChangedArea().IsEmpty()) {
            display->Present(device.screen().bitmap());
        }
        int wait = 16;
        if (auto due = device.loop().NextTimerDue()) {
            uint64_t now = device.clock().Now();
            wait = *due <= now ? 0 : static_cast<int>(std::min<uint64_t>(16, *due - now));
        }
        display->WaitForInput(wait);
    };

    // A message box waits on the screen for its button, the device running
    // meanwhile, as the device's own boxes do.
    device.boxes().SetPresenter([&](const platform::MessageBoxRecord& box) -> int32_t {
        MessageBoxWindow window(box);
        if (!window.Open(device.screen().Width(), device.screen().Height(), device.screen().Dpi())) {
            return 0;
        }
        while (!quit && window.Answer() == 0) {
            turn();
        }
        return window.Answer();
    });

    if (!handheld.IsInstalled()) {
        std::fprintf(stderr, "handheld: installing the package into %s\n", device.root().c_str());
        if (!handheld.Install(error)) {
            std::fprintf(stderr, "handheld: installation failed: %s\n", error.c_str());
        }
        if (StartResult start = handheld.Start(); start.outcome == StartOutcome::NotesFailed) {
            std::fprintf(stderr, "handheld: %s\n", start.message.c_str());
        }
        if (!handheld.Boot(error)) {
            std::fprintf(stderr, "handheld: %s\n", error.c_str());
        }
    } else if (StartResult start = handheld.Start(); start.outcome != StartOutcome::Ready) {
        std::fprintf(stderr, "handheld: %s\n", start.message.c_str());
    }

    while (!quit) {
        turn();
    }
    device.boxes().SetPresenter(nullptr);
    return 0;
}

} // namespace device
