// The Notes program: the device's program in front, filling the screen
// above the soft input panel. A title line and a multi-line edit control
// that has the focus, so that everything the panel types lands in it.
#pragma once

#include "platform/Font.h"
#include "platform/Window.h"

#include <functional>
#include <memory>

namespace device {

class NotesProgram final : public platform::Window {
  public:
    explicit NotesProgram(platform::Device& device) : device_(device) {}

    // Creates the window over `area` (screen coordinates) and focuses the
    // edit control.
    bool Start(const platform::Rect& area);
    // Fits the window to a new area, e.g. when the panel shows or hides.
    void Fit(const platform::Rect& area);

    platform::WindowHandle Edit() const { return edit_; }
    platform::Text Text() const;
    void Focus();
    // Told whenever the program becomes the active one again.
    void SetActivationListener(std::function<void()> listener) { activationListener_ = std::move(listener); }

  protected:
    bool OnCreate() override;
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext& context) override { return true; }
    void OnSetFocus() override { Focus(); }
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;

  private:
    int32_t TitleHeight() const;
    void LayoutEdit();

    platform::Device& device_;
    platform::WindowHandle edit_ = platform::kNoWindow;
    std::shared_ptr<const platform::Font> titleFont_;
    std::function<void()> activationListener_;
};

} // namespace device
