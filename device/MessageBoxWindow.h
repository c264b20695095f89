// A message box shown on the device screen for the windowed handheld: a
// topmost window with the caption, the text and one button per answer.
// The session runs the loop until a button is tapped.
#pragma once

#include "platform/Font.h"
#include "platform/MessageBoxes.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace device {

class MessageBoxWindow final : public platform::Window {
  public:
    explicit MessageBoxWindow(platform::MessageBoxRecord box);

    // Shows the box centred on a screen of the given size.
    bool Open(int32_t screenWidth, int32_t screenHeight, int32_t dpi);
    // 0 until a button was tapped, then its box_answer value.
    int32_t Answer() const { return answer_; }

  protected:
    void OnPaint(platform::DrawingContext& context) override;
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;

  private:
    struct Button {
        platform::Rect rect;
        const char16_t* label = nullptr;
        int32_t answer = 0;
    };
    int ButtonAt(platform::Point point) const;

    platform::MessageBoxRecord box_;
    std::vector<Button> buttons_;
    std::shared_ptr<const platform::Font> font_;
    std::shared_ptr<const platform::Font> bold_;
    int32_t unit_ = 1;
    int pressed_ = -1;
    int32_t answer_ = 0;
};

} // namespace device
