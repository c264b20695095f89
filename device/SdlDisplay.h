// The windowed display: the screen scaled up in an SDL window, the mouse as
// the pen and the host keyboard typing into the focused device window.
#pragma once

#include "device/Display.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace device {

class SdlDisplay final : public Display {
  public:
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;
    // nullptr (with `error` set) when no display can be opened. The window
    // shows with the first Present.
    static std::unique_ptr<SdlDisplay> Open(int width, int height, int scale, std::string& error);
    ~SdlDisplay() override;

    void Present(const platform::Bitmap& screen, const platform::Rect& changed) override;
    std::vector<platform::InputEvent> PollInput(bool& quit) override;
    void WaitForInput(int milliseconds) override;

  private:
    SdlDisplay() = default;
    platform::Point ToScreen(int x, int y) const;
    // Draws the last picture again.
    void Redraw();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int scale_ = 1;
    bool penDown_ = false;
    bool shown_ = false;
};

} // namespace device
