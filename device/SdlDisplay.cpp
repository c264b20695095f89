#include "device/SdlDisplay.h"

#include "device/ScreenScaler.h"

#include <SDL.h>
#include <cstring>
#include <string>

namespace device {

namespace {

// Host keys that have a device virtual key of their own; printable keys
// arrive as text input instead.
int VirtualKeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
        return 0x0D;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_HOME:
        return 0x24;
    case SDLK_END:
        return 0x23;
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    default:
        return 0;
    }
}

// Characters that the keys above also type.
char16_t CharacterOf(int virtualKey) {
    switch (virtualKey) {
    case 0x08:
        return 0x08;
    case 0x09:
        return 0x09;
    case 0x0D:
        return 0x0D;
    case 0x1B:
        return 0x1B;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Open(int width, int height, int scale, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display server SDL falls back on drivers that show nothing
    // to anyone; a window there would leave the program running unseen.
    // They serve only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!chosen || !*chosen) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
        error = std::string("no display (SDL has only its ") + driver + " driver, which shows nothing)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    display->scale_ = scale < 1 ? 1 : scale;
    // A VGA screen at twice its size is taller than many monitors.
    if (SDL_DisplayMode monitor{}; SDL_GetDesktopDisplayMode(0, &monitor) == 0) {
        display->scale_ = FittingScale(width, height, display->scale_, monitor.w, monitor.h);
    }
    // Hidden until the first picture is ready, so the window never shows
    // empty (see Present).
    display->window_ = SDL_CreateWindow("Handheld", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width * display->scale_, height * display->scale_, SDL_WINDOW_HIDDEN);
    if (!display->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without this SDL opens a hidden OpenGL window to test for a faster
    // surface, loading the whole GL stack for a renderer that is software.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!display->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_StartTextInput();
    return display;
}

SdlDisplay::~SdlDisplay() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlDisplay::Present(const platform::Bitmap& screen, const platform::Rect& changed) {
    if (screen.IsEmpty()) {
        return;
    }
    platform::Rect rows = changed.Intersect({0, 0, screen.Width(), screen.Height()});
    if (!texture_ || textureWidth_ != screen.Width() || textureHeight_ != screen.Height()) {
        rows = {0, 0, screen.Width(), screen.Height()};
        if (texture_) {
            SDL_DestroyTexture(texture_);
        }
        // 24-bit BGR in memory is SDL's BGR24.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                     screen.Width(), screen.Height());
        textureWidth_ = screen.Width();
        textureHeight_ = screen.Height();
        // The window is made at the screen's size; only a turned screen
        // resizes it.
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        if (windowWidth != textureWidth_ * scale_ || windowHeight != textureHeight_ * scale_) {
            SDL_SetWindowSize(window_, textureWidth_ * scale_, textureHeight_ * scale_);
        }
    }
    // The bitmap is bottom-up: the changed rows go in one by one.
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect locked{0, rows.top, screen.Width(), rows.Height()};
    if (!rows.IsEmpty() && SDL_LockTexture(texture_, &locked, &pixels, &pitch) == 0) {
        for (int y = rows.top; y < rows.bottom; ++y) {
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y - rows.top) * pitch,
                        screen.RowFromTop(y), static_cast<size_t>(screen.Width()) * 3);
        }
        SDL_UnlockTexture(texture_);
    }
    if (!shown_) {
        // Mapped just before its first picture is drawn into it: an
        // unmapped window keeps no picture.
        SDL_ShowWindow(window_);
        shown_ = true;
    }
    Redraw();
}

void SdlDisplay::Redraw() {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

platform::Point SdlDisplay::ToScreen(int x, int y) const {
    return {x / scale_, y / scale_};
}

std::vector<platform::InputEvent> SdlDisplay::PollInput(bool& quit) {
    using Kind = platform::InputEvent::Kind;
    std::vector<platform::InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED && texture_) {
                Redraw();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                penDown_ = true;
                Kind kind = event.button.clicks == 2 ? Kind::DoubleTap : Kind::PenDown;
                events.push_back({kind, ToScreen(event.button.x, event.button.y), 0});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && penDown_) {
                penDown_ = false;
                events.push_back({Kind::PenUp, ToScreen(event.button.x, event.button.y), 0});
            }
            break;
        case SDL_MOUSEMOTION:
            if (penDown_) {
                events.push_back({Kind::PenMove, ToScreen(event.motion.x, event.motion.y), 0});
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKeyOf(event.key.keysym.sym);
            if (vk == 0) {
                break;
            }
            bool down = event.type == SDL_KEYDOWN;
            events.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, static_cast<uint32_t>(vk)});
            if (down && CharacterOf(vk)) {
                events.push_back({Kind::Char, {}, CharacterOf(vk)});
            }
            break;
        }
        case SDL_TEXTINPUT: {
            platform::Text text = platform::FromUtf8(event.text.text);
            for (char16_t c : text) {
                events.push_back({Kind::Char, {}, c});
            }
            break;
        }
        default:
            break;
        }
    }
    return events;
}

void SdlDisplay::WaitForInput(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

} // namespace device
