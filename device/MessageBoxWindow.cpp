/*
 * Draws a message box as a single window that paints its own buttons and tests pen positions
 * against their rectangles. Open chooses fonts and buttons, sizes the box to its text and creates
 * the window last, as painting and pen handling read the layout stored before. Pressing the pen
 * marks a button, and releasing it on the same one stores the answer that ends the session's wait.
 */
#include "device/MessageBoxWindow.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

#include <algorithm>
#include <utility>

namespace device {

namespace {

constexpr platform::Color kFace = platform::Rgb(240, 240, 240);
constexpr platform::Color kCaption = platform::Rgb(0, 51, 153);
constexpr platform::Color kFrame = platform::Rgb(0, 0, 0);
constexpr platform::Color kPressed = platform::Rgb(180, 200, 240);

} // namespace

MessageBoxWindow::MessageBoxWindow(platform::MessageBoxRecord box) : box_(std::move(box)) {}

bool MessageBoxWindow::Open(int32_t screenWidth, int32_t screenHeight, int32_t dpi) {
    unit_ = dpi >= 192 ? 2 : 1;
    auto& fonts = platform::Device::Current().fonts();
    font_ = fonts.Create({u"Tahoma", 13 * unit_});
    platform::FontSpec bold{u"Tahoma", 13 * unit_};
    bold.weight = 700;
    bold_ = fonts.Create(bold);

    // The low four bits of the type select the buttons. Values other than the two tested get a
    // single OK, so buttons_ is never empty when OnPaint reads its front.
    uint32_t buttons = box_.type & 0xF;
    if (buttons == platform::box_type::YesNo) {
        buttons_ = {{{}, u"Yes", platform::box_answer::Yes}, {{}, u"No", platform::box_answer::No}};
    } else if (buttons == platform::box_type::OkCancel) {
        buttons_ = {{{}, u"OK", platform::box_answer::Ok}, {{}, u"Cancel", platform::box_answer::Cancel}};
    } else {
        buttons_ = {{{}, u"OK", platform::box_answer::Ok}};
    }

    // At unit_ 1 a screen 240 wide gives min(224, 220) = 220, while one 200 wide gives 184.
    int32_t width = std::min(screenWidth - 16 * unit_, 220 * unit_);
    // Measure the text's height at that width.
    platform::Bitmap scratch(1, 1);
    platform::DrawingContext measure(scratch);
    measure.SelectFont(font_);
    // This width has to match the text area in OnPaint, 8 units in from either side, or the
    // measured height would belong to other line breaks.
    platform::Rect textRect{0, 0, width - 16 * unit_, 0};
    platform::Rect calculated;
    measure.DrawText(box_.text, textRect, platform::text_format::WordBreak | platform::text_format::CalcRect,
                     &calculated);
    int32_t captionHeight = 20 * unit_;
    int32_t buttonHeight = 22 * unit_;
    // With text 30 high at unit_ 1 this is 20 + 30 + 24 + 22 = 96. The buttons then span 66 to 88
    // and OnPaint's text area 28 to 62, which leaves 4 spare.
    int32_t height = captionHeight + calculated.Height() + 24 * unit_ + buttonHeight;
    int32_t buttonWidth = 60 * unit_;
    int32_t gap = 8 * unit_;
    const auto count = static_cast<int32_t>(buttons_.size());
    // Two buttons at unit_ 1 take 2 * 60 + 8 = 128, so in a box 220 wide they start at 46 and 114.
    int32_t total = count * buttonWidth + (count - 1) * gap;
    int32_t x = (width - total) / 2;
    for (Button& button : buttons_) {
        button.rect = {x, height - buttonHeight - 8 * unit_, x + buttonWidth, height - 8 * unit_};
        x += buttonWidth + gap;
    }
    platform::Rect rect{(screenWidth - width) / 2, (screenHeight - height) / 2, 0, 0};
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return Create(box_.caption, platform::style::Popup | platform::style::Visible, rect, platform::kNoWindow,
                  0, platform::ex_style::Topmost);
}

void MessageBoxWindow::OnPaint(platform::DrawingContext& context) {
    platform::Rect client = ClientRect();
    context.FillRect(client, kFace);
    context.FrameRect(client, kFrame);
    platform::Rect caption{1, 1, client.right - 1, 20 * unit_};
    context.FillRect(caption, kCaption);
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    context.SelectFont(bold_);
    context.SetTextColor(platform::Rgb(255, 255, 255));
    context.DrawText(box_.caption, caption.Inflate(-4 * unit_, 0),
                     platform::text_format::VerticalCenter | platform::text_format::SingleLine);
    context.SelectFont(font_);
    context.SetTextColor(kFrame);
    platform::Rect text{8 * unit_, caption.bottom + 8 * unit_, client.right - 8 * unit_,
                        buttons_.front().rect.top - 4 * unit_};
    context.DrawText(box_.text, text, platform::text_format::WordBreak | platform::text_format::NoPrefix);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Button& button = buttons_[i];
        // Between taps pressed_ is -1, which matches no index, so no button is highlighted.
        context.FillRect(button.rect, static_cast<int>(i) == pressed_ ? kPressed : kFace);
        context.FrameRect(button.rect, kFrame);
        context.DrawText(button.label, button.rect,
                         platform::text_format::Center | platform::text_format::VerticalCenter |
                             platform::text_format::SingleLine);
    }
}

int MessageBoxWindow::ButtonAt(platform::Point point) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].rect.Contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MessageBoxWindow::OnPenDown(platform::Point point) {
    pressed_ = ButtonAt(point);
    // The capture keeps pen events coming here when the pen slides off the box, so that OnPenUp
    // can clear the pressed state.
    platform::Device::Current().windows().SetCapture(Handle());
    Invalidate();
}

void MessageBoxWindow::OnPenUp(platform::Point point) {
    platform::Device::Current().windows().ReleaseCapture();
    // Sliding to another button or off the box before release cancels the tap. The check for >= 0
    // matters when both press and release miss the buttons: -1 would equal -1 and index the
    // vector.
    if (pressed_ >= 0 && ButtonAt(point) == pressed_) {
        answer_ = buttons_[pressed_].answer;
    }
    pressed_ = -1;
    Invalidate();
}

} // namespace device
